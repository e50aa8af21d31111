#include "toolkit/ToolkitBackend.h"

#include "base/BoundedText.h"
#include "maintenance/FirmwareCalls.h"
#include "toolkit/ToolkitCalls.h"
#include "tools/CallFault.h"
#include "tools/SecretScrubber.h"
#include "tools/TimeOuts.h"

#include <QCoreApplication>
#include <QRegularExpression>

// Factory reset, the parameter file and the firmware.

namespace {

class ToolkitTexts
{
    Q_DECLARE_TR_FUNCTIONS(Toolkit)
};

} // namespace

AdapterReply ToolkitBackend::factoryReset(const HostInterface &linked, const Device &device)
{
    if (const QString missing = interfaceMissing(linked); !missing.isEmpty())
        return reply(AdapterReply::Status::NotAsked, QString(), missing);
    return reply(confirmedCall(toolkitFactoryResetCall(toolkitManagerOf(device.chipFamily), linked.name, device.address,
                                   TimeOut::adapterRequestMs),
        factoryResetConfirmation, linked.name, {}));
}

// The toolkit's modpib is judged as the chip makers' is: by its exit status and its complaint lines
// ("modpib: can't open ..."), which it prints on standard error, read along.
AdapterReply ToolkitBackend::writeParameter(ParameterField field, const QString &value, const QString &pibPath)
{
    const ToolCall call = toolkitParameterCall(modpibOption(field), value, pibPath, TimeOut::localStepMs);
    return parameterWriteReply(call, runToolkit(call));
}

// Each call only once the one before it was confirmed, so that a failed upload is never committed and
// a failed write never reset; then the adapter that answers again runs what was written.
AdapterReply ToolkitBackend::flash(const HostInterface &linked, const Device &device, const FlashImages &images)
{
    if (const QString missing = interfaceMissing(linked); !missing.isEmpty())
        return reply(AdapterReply::Status::NotAsked, QString(), missing);
    const QString manager = toolkitManagerOf(device.chipFamily);
    QStringList secrets = keyForms(images.accessKey);
    for (const QString &secret : images.secrets)
        secrets += keyForms(secret);
    QString words;
    for (const ToolkitStep &step : toolkitFlashSteps(
             manager, linked.name, images.nvmPath, images.pibPath, device.address, TimeOut::firmwareWriteMs)) {
        const Step done = confirmedCall(step.call, step.confirmation, linked.name, secrets);
        if (!done.words.isEmpty())
            words += done.words + QLatin1Char('\n');
        if (!done.confirmed())
            return reply(done.status, words, done.verdict);
    }
    const Identity restarted = readIdentityUntil(
        { manager }, linked.name, device.address, secrets,
        [](const Identity &identity) { return identity.block.has_value(); }, restartPausesMs(),
        ToolkitTexts::tr("Waiting for %1 to start again").arg(device.address));
    if (!restarted.block) {
        return reply(restarted.status == AdapterReply::Status::Faulted ? AdapterReply::Status::Faulted
                                                                       : AdapterReply::Status::Unanswered,
            words, ToolkitTexts::tr("%1 did not answer after its reset: %2").arg(device.address, restarted.failure));
    }
    return reply(AdapterReply::Status::Confirmed, words, QString());
}

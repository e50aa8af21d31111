#include "chipmakers/ChipMakerBackend.h"

#include "base/Texts.h"
#include "discovery/Discovery.h"
#include "discovery/IdentityBlocks.h"
#include "maintenance/FactoryReset.h"
#include "maintenance/FirmwareCalls.h"
#include "maintenance/FirmwareRules.h"
#include "security/KeyCalls.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"
#include "tools/ToolVerdicts.h"

#include <optional>

// The chip makers' backend: secrets, factory reset and firmware.

namespace {

AdapterValue valueOf(const DerivedSecret &secret)
{
    return { secret.value, secret.failure };
}

// A call judged by `confirmed`, its success rule; any other end is a refusal when the tool ran whole
// (a silence when the tool says the adapter gave no answer at all, in the words all the chip makers'
// tools use for it) and a fault when it did not. The report is what the call printed, then its fault.
AdapterReply replyOf(const ToolCall &call, const ToolResult &result, bool confirmed)
{
    AdapterReply reply;
    if (confirmed)
        reply.status = AdapterReply::Status::Confirmed;
    else if (callFault(result) == CallFault::None)
        reply.status
            = keyCallUnanswered(result.output) ? AdapterReply::Status::Unanswered : AdapterReply::Status::Refused;
    else
        reply.status = AdapterReply::Status::Faulted;
    if (callFault(result) != CallFault::NotStarted)
        reply.words = shownOutput(call, result);
    reply.line = callFaultLine(call, result);
    reply.report = callReport(call, result);
    return reply;
}

} // namespace

AdapterValue ChipMakerBackend::devicePassword(const Device &device)
{
    return valueOf(deriveSecret(runner(), devicePasswordCall(device.address), SecretShape::DevicePassword));
}

AdapterValue ChipMakerBackend::accessKey(const QString &devicePassword)
{
    return valueOf(deriveSecret(runner(), hpavkeyCall(devicePassword), SecretShape::Key));
}

// Read the way a scan reads it: the scan's reading may be older than a key change since.
AdapterValue ChipMakerBackend::networkKey(const HostInterface &linked, const Device &device)
{
    const QString scope = isQcaLocalAdapter(device) ? QStringLiteral("local") : QStringLiteral("all");
    const ToolCall call = qcaIdentityCall(qcaInitProgram(device), linked.pcapIndex, scope);
    const ToolResult result = runner().run(call);
    // A dump cut short, at the time-out or at the bound, may end inside the key.
    if (callFault(result) != CallFault::None)
        return { QString(), callFaultLine(call, result) };
    const std::optional<IdentityBlock> block = findIdentityBlock(result.output, device.address);
    if (!block || !isNetworkKey(block->nmk))
        return { QString(), Texts::tr("%1 did not list the adapter's network key.").arg(call.program) };
    return { block->nmk, QString() };
}

AdapterReply ChipMakerBackend::factoryReset(const HostInterface &linked, const Device &device)
{
    const bool broadcom = isBroadcom(device);
    const ToolCall call = broadcom ? brcmFactoryResetCall(linked.address, device.address)
                                   : qcaFactoryResetCall(linked.pcapIndex, device);
    const ToolResult result = runner().run(call);
    return replyOf(call, result, broadcom ? brcmFactoryResetSucceeded(result) : qcaFactoryResetSucceeded(result));
}

AdapterReply ChipMakerBackend::writeParameter(ParameterField field, const QString &value, const QString &pibPath)
{
    const ToolCall call = modpibCall(modpibOption(field), value, pibPath);
    return parameterWriteReply(call, runner().run(call));
}

AdapterReply ChipMakerBackend::flash(const HostInterface &linked, const Device &device, const FlashImages &images)
{
    ToolCall call = qcaFlashCall(device, linked.pcapIndex, images.accessKey, images.nvmPath, images.pibPath);
    call.secrets = images.secrets;
    const ToolResult result = runner().run(call);
    return replyOf(call, result, qcaFlashSucceeded(result));
}

AdapterValue ChipMakerBackend::networkIdentification(const HostInterface &linked)
{
    const ToolCall call = networkHfidCall(linked.address);
    const ToolResult result = runner().run(call);
    // A list cut short, at the time-out or at the bound, may have lost the identification's region.
    if (callFault(result) != CallFault::None)
        return { QString(), callFaultLine(call, result) };
    const QString hfid = firstNetworkHfid(result.output);
    if (hfid.isEmpty())
        return {
            QString(),
            Texts::tr("%1 gave no identification:\n%2").arg(call.program, callReport(call, result).trimmed()).trimmed()
        };
    return { hfid, QString() };
}

AdapterReply ChipMakerBackend::writeImage(
    const HostInterface &linked, const Device &device, const QString &imagePath, const QStringList &secrets)
{
    ToolCall call = upgradeImageCall(linked.address, imagePath, device.address);
    call.secrets = secrets;
    const ToolResult result = runner().run(call);
    return replyOf(call, result, brcmImageWritten(result));
}

// Only a whole, single-line identification from a call that finished counts.
AdapterValue ChipMakerBackend::deviceIdentification(const HostInterface &linked, const Device &device)
{
    const ToolCall call = deviceHfidCall(linked.address, device.address);
    const ToolResult result = runner().run(call);
    if (callFault(result) != CallFault::None)
        return { QString(), callFaultLine(call, result) };
    if (const std::optional<QString> hfid = reportedHfid(result.output))
        return { *hfid, QString() };
    return { QString(),
        Texts::tr("%1 gave no single identification:\n%2").arg(call.program, callReport(call, result).trimmed()) };
}

AdapterReply ChipMakerBackend::setUserIdentification(
    const HostInterface &linked, const Device &device, const QString &hfid)
{
    const ToolCall call = setUserHfidCall(linked.address, hfid, device.address);
    const ToolResult result = runner().run(call);
    return replyOf(call, result, callSucceeded(result, namesNoError));
}

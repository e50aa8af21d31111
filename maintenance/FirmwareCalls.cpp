/*
 * Builds the tool calls of a firmware upgrade and of the parameter writes around it, and reads
 * their results. Each factory passes a program, its arguments, a time-out and the indexes of its
 * secret arguments. Broadcom calls go through the Broadcom tool with the PC interface's address
 * first. parameterWriteReply turns a parameter step's result into an AdapterReply whose report
 * names the step by its first argument.
 */
#include "maintenance/FirmwareCalls.h"

#include "base/BoundedText.h"
#include "base/Texts.h"
#include "maintenance/FactoryReset.h"
#include "maintenance/FirmwareRules.h"
#include "tools/CallFault.h"
#include "tools/TimeOuts.h"
#include "tools/ToolNames.h"
#include "tools/ToolVerdicts.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// What a modpib step writes into the parameters, in a few words.
QString pibStepName(const ToolCall &call)
{
    // value(0) gives an empty string for a call without arguments, which then falls to the
    // network-key name like any option other than -M and -D.
    const QString option = call.arguments.value(0);
    if (option == QLatin1String("-M"))
        return Texts::tr("the adapter's address");
    if (option == QLatin1String("-D"))
        return Texts::tr("the adapter's access key");
    return Texts::tr("the network key");
}

} // namespace

ToolCall modpibCall(const QString &option, const QString &value, const QString &pibPath)
{
    // The address is not secret; the keys are.
    const QList<int> hidden = option == QLatin1String("-M") ? QList<int>() : QList<int> { 1 };
    // Index 1 is the value, so only a key is hidden; the option and the parameter file stay
    // visible.
    return toolCall(Tool::modpib, { option, value, pibPath }, TimeOut::localStepMs, hidden);
}

QString modpibOption(ParameterField field)
{
    switch (field) {
    case ParameterField::Address:
        return QStringLiteral("-M");
    case ParameterField::AccessKey:
        return QStringLiteral("-D");
    case ParameterField::NetworkKey:
        // Breaking out instead of returning sends a value outside the enumeration to -N as well.
        break;
    }
    return QStringLiteral("-N");
}

ToolCall hpavkeyCall(const QString &devicePassword)
{
    return toolCall(Tool::hpavkey, { QStringLiteral("-D"), devicePassword }, TimeOut::localStepMs, { 1 });
}

ToolCall qcaFlashCall(
    const Device &device, const QString &pcapIndex, const QString &dak, const QString &nvmPath, const QString &pibPath)
{
    // Argument 4 is the access key that follows -D, which is why it is hidden; the adapter is
    // named last, after -R.
    return toolCall(qcaInitProgram(device),
        { QStringLiteral("-e"), QStringLiteral("-i"), pcapIndex, QStringLiteral("-D"), dak, QStringLiteral("-N"),
            nvmPath, QStringLiteral("-P"), pibPath, QStringLiteral("-FF"), QStringLiteral("-R"), device.address },
        TimeOut::firmwareWriteMs, { 4 });
}

ToolCall networkHfidCall(const QString &interfaceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("get_hfid"), QStringLiteral("manufacturer"), QStringLiteral("avln") },
        TimeOut::firmwareWriteMs);
}

ToolCall upgradeImageCall(const QString &interfaceAddress, const QString &imagePath, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("upgrade_ggl"), imagePath, QStringLiteral("-m"), deviceAddress },
        TimeOut::firmwareWriteMs);
}

ToolCall deviceHfidCall(const QString &interfaceAddress, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("get_hfid"), QStringLiteral("manufacturer"), QStringLiteral("-m"),
            deviceAddress },
        TimeOut::adapterRequestMs);
}

ToolCall setUserHfidCall(const QString &interfaceAddress, const QString &hfid, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("set_hfid"), QStringLiteral("user"), hfid, QStringLiteral("-m"),
            deviceAddress },
        TimeOut::adapterRequestMs);
}

bool qcaFlashSucceeded(const ToolResult &result)
{
    return callSucceeded(result, [](const QString &output) {
        // Success needs the "Reset Device" line, no named error and no refusal, so a run that
        // printed nothing fails the first test.
        return output.contains(QLatin1String("Reset Device")) && namesNoError(output)
            && !output.contains(QLatin1String("Device refused request"));
    });
}

bool brcmImageWritten(const ToolResult &result)
{
    return callSucceeded(
        result, [](const QString &output) { return broadcomCommandDone(output, QStringLiteral("upgrade_ggl")); });
}

AdapterReply parameterWriteReply(const ToolCall &call, const ToolResult &result)
{
    AdapterReply reply;
    const auto failing = [&call](const QString &line) { return isToolFailureLine(call.program, line); };
    const QStringList printed = result.output.split(QLatin1Char('\n'));
    const bool complained = std::any_of(printed.cbegin(), printed.cend(), failing);
    QString why = callFaultLine(call, result);
    // A run that reached its end but exited non-zero still gets a reason line, so it is never
    // confirmed.
    if (why.isEmpty() && result.exitCode != 0)
        why = exitStatusLine(call, result);
    if (why.isEmpty() && !complained) {
        reply.status = AdapterReply::Status::Confirmed;
        return reply;
    }
    // Refused when callFault finds nothing wrong with the run itself, so only the tool's words or
    // its exit status failed it; Faulted otherwise.
    reply.status = callFault(result) == CallFault::None ? AdapterReply::Status::Refused : AdapterReply::Status::Faulted;
    // Its words are quoted from its first complaint on, which a bounded quote would otherwise lose
    // behind what it said before; the log keeps them all.
    QStringList shown = shownOutput(call, result).trimmed().split(QLatin1Char('\n'));
    const auto complaint = std::find_if(shown.begin(), shown.end(), failing);
    // With no complaint found the whole quote is kept; for lines A, B and C where B is the first
    // complaint, B and C remain.
    if (complaint != shown.end())
        shown.erase(shown.begin(), complaint);
    reply.words = shown.join(QLatin1Char('\n'));
    reply.line = why;
    QStringList lines { Texts::tr("Writing %1 into the parameters (%2 %3) failed.")
                            .arg(pibStepName(call), QFileInfo(call.program).fileName(), call.arguments.value(0)) };
    if (!reply.words.isEmpty())
        lines << quotedWords(reply.words);
    if (!why.isEmpty())
        lines << why;
    reply.report = lines.join(QLatin1Char('\n'));
    return reply;
}

#include "chipmakers/ChipMakerBackend.h"

#include "base/BoundedText.h"
#include "base/Texts.h"
#include "discovery/Discovery.h"
#include "qos/PriorityParameter.h"
#include "security/KeyCalls.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"

#include <QFileInfo>

ChipMakerBackend::ChipMakerBackend(ToolRunner *runner)
    : m_runner(runner)
{ }

ToolRunner &ChipMakerBackend::runner() const
{
    return m_runner ? *m_runner : toolRunner();
}

// Scan, keys, priorities and pairing.

namespace {

const QString valuePrefix = QStringLiteral("Values (hex): 0x");

// A call's words and lines as a reply carries them; its status is the caller's judgement.
AdapterReply replyOf(AdapterReply::Status status, const ToolCall &call, const ToolResult &result)
{
    AdapterReply reply;
    reply.status = status;
    reply.words = shownOutput(call, result);
    reply.report = callReport(call, result);
    reply.line = callFaultLine(call, result);
    if (reply.line.isEmpty() && reply.words.trimmed().isEmpty())
        reply.line = printedNothingLine(call);
    return reply;
}

// Confirmed by `succeeded`, otherwise a fault or, the call having run whole, a refusal.
AdapterReply judgedReply(const ToolCall &call, const ToolResult &result, bool succeeded)
{
    if (succeeded)
        return replyOf(AdapterReply::Status::Confirmed, call, result);
    if (callFault(result) != CallFault::None)
        return replyOf(AdapterReply::Status::Faulted, call, result);
    return replyOf(AdapterReply::Status::Refused, call, result);
}

// Judged by the key-change success test of the adapter's family; a failed call that ran whole is a
// silence when the tool says the adapter gave no answer at all.
AdapterReply keyReply(const Device &device, const ToolCall &call, const ToolResult &result)
{
    const bool succeeded = keyCallSucceeded(device, result);
    if (!succeeded && callFault(result) == CallFault::None && keyCallUnanswered(result.output))
        return replyOf(AdapterReply::Status::Unanswered, call, result);
    return judgedReply(call, result, succeeded);
}

class StartedKeyCall : public PendingReply
{
public:
    StartedKeyCall(const Device &device, const ToolCall &call, std::unique_ptr<StartedTool> tool)
        : m_device(device)
        , m_call(call)
        , m_tool(std::move(tool))
    { }

    AdapterReply finish() override
    {
        if (m_tool) {
            m_reply = keyReply(m_device, m_call, m_tool->finish());
            // Collected once; a call still running at its time-out is stopped now, not when the reply goes.
            m_tool.reset();
        }
        return m_reply;
    }

private:
    Device m_device;
    ToolCall m_call;
    std::unique_ptr<StartedTool> m_tool;
    AdapterReply m_reply;
};

// Why a read that ended by itself gave no value line: the tool's own first words say best.
QString noValueLine(const ToolCall &call, const ToolResult &result)
{
    const QString words = quotedWords(shownOutput(call, result));
    if (words.isEmpty())
        return printedNothingLine(call);
    return Texts::tr("%1 printed no value line:\n%2").arg(QFileInfo(call.program).fileName(), words);
}

// The text after "0x" on the first line that begins with "Values (hex): 0x", trimmed. The value is
// whole only on a line ended by a line break: without one, the output may have stopped inside it.
AdapterValue priorityValueLine(const ToolCall &call, const ToolResult &result)
{
    const QStringList lines = result.output.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        if (!line.startsWith(valuePrefix))
            continue;
        if (index + 1 >= lines.size())
            return { QString(), Texts::tr("The value line has no line break at its end, so it may be cut short.") };
        return { line.mid(valuePrefix.size()).trimmed(), QString() };
    }
    return { QString(), noValueLine(call, result) };
}

} // namespace

void ChipMakerBackend::readInterfaces(HostInterfaceList &interfaces)
{
    readPcapIndexes(runner(), interfaces);
}

void ChipMakerBackend::findAdapters(ChipMaker maker, HostInterfaceList &interfaces, DeviceList &devices)
{
    switch (maker) {
    case ChipMaker::Broadcom:
        discoverBroadcomDevices(runner(), interfaces, devices);
        break;
    case ChipMaker::QualcommAtheros:
        discoverQcaDevices(runner(), interfaces, devices);
        break;
    }
}

void ChipMakerBackend::readLinkRates(ChipMaker maker, const HostInterface &linked, DeviceList &devices)
{
    switch (maker) {
    case ChipMaker::Broadcom:
        measureBroadcomLinkRates(runner(), linked, devices);
        break;
    case ChipMaker::QualcommAtheros:
        measureQcaLinkRates(runner(), linked, devices);
        break;
    }
}

std::unique_ptr<PendingReply> ChipMakerBackend::startNetworkKey(
    const HostInterface &linked, const Device &device, const QString &networkPassword)
{
    const KeyCallPlan plan = planKeyCall(runner(), device, linked.address, networkPassword);
    if (!plan.failure.isEmpty()) {
        AdapterReply reply;
        reply.status = AdapterReply::Status::NotAsked;
        reply.line = plan.failure;
        reply.report = plan.failure;
        return std::make_unique<ReadyReply>(reply);
    }
    return std::make_unique<StartedKeyCall>(device, plan.call, runner().start(plan.call));
}

AdapterValue ChipMakerBackend::priorityParameter(const HostInterface &linked, const Device &device)
{
    const ToolCall call = priorityReadCall(linked.address, device.address);
    const ToolResult result = runner().run(call);
    if (callFault(result) != CallFault::None)
        return { QString(), callFaultLine(call, result) };
    return priorityValueLine(call, result);
}

AdapterReply ChipMakerBackend::writePriorityParameter(
    const HostInterface &linked, const Device &device, const QString &hex)
{
    const ToolCall call = priorityWriteCall(linked.address, QStringLiteral("0x") + hex, device.address);
    const ToolResult result = runner().run(call);
    // A write stopped at its time-out or cut at the kept bound has no known end: its "Done." confirms
    // nothing.
    AdapterReply reply = judgedReply(call, result, callSucceeded(result, isPriorityWriteDone));
    // The report ends its one line as the lines of a refused write end.
    if (!result.started())
        reply.report = notStartedLine(call) + QLatin1Char('\n');
    return reply;
}

AdapterReply ChipMakerBackend::newPairingKey(const HostInterface &linked, const Device &device)
{
    const ToolCall call = newPairingKeyCall(linked.address, device.address);
    // The tool's words are not judged: a call that ran whole made the key.
    const ToolResult result = runner().run(call);
    return judgedReply(call, result, callFault(result) == CallFault::None);
}

AdapterReply ChipMakerBackend::startPairing(const HostInterface &linked, const Device &device)
{
    const ToolCall call = startPairingCall(linked.address, device.address);
    const ToolResult result = runner().run(call);
    return judgedReply(call, result, callSucceeded(result, pairingStarted));
}

#include "maintenance/FactoryReset.h"

#include "tools/CallFault.h"
#include "tools/ToolNames.h"

namespace {

constexpr int resetTimeoutMs = 30000;

} // namespace

ToolCall brcmFactoryResetCall(const QString &interfaceAddress, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("apfw_factory_reset"), QStringLiteral("-m"), deviceAddress },
        resetTimeoutMs);
}

QString qcaInitProgram(const Device &device)
{
    return device.chipFamily == chipFamilyQcaPlc ? Tool::plcinit : Tool::ampinit;
}

ToolCall qcaFactoryResetCall(const QString &pcapIndex, const Device &device)
{
    return toolCall(qcaInitProgram(device),
        { QStringLiteral("-e"), QStringLiteral("-i"), pcapIndex, QStringLiteral("-T"), device.address },
        resetTimeoutMs);
}

bool brcmFactoryResetSucceeded(const ToolResult &result)
{
    return callSucceeded(result, [](const QString &output) {
        return output.contains(QLatin1String("apfw_factory_reset() Done.")) && !output.contains(QLatin1String("Error"));
    });
}

bool qcaFactoryResetSucceeded(const ToolResult &result)
{
    // The tool prints nothing it is sure of on success; only its errors are recognisable, so a tool
    // that never got to say anything has not reset the adapter.
    return callSucceeded(result, [](const QString &output) { return !output.contains(QLatin1String("Error")); });
}

Outcome factoryReset(AdapterBackend &backend, const Device &device, const HostInterface &linked)
{
    const AdapterReply reply = backend.factoryReset(linked, device);
    if (reply.confirmed())
        return successOutcome();
    return errorOutcome(reply.report);
}

#include "maintenance/FactoryReset.h"

#include "tools/CallFault.h"
#include "tools/TimeOuts.h"
#include "tools/ToolNames.h"
#include "tools/ToolVerdicts.h"

ToolCall brcmFactoryResetCall(const QString &interfaceAddress, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("apfw_factory_reset"), QStringLiteral("-m"), deviceAddress },
        TimeOut::adapterRequestMs);
}

QString qcaInitProgram(const Device &device)
{
    return device.chipFamily == chipFamilyQcaPlc ? Tool::plcinit : Tool::ampinit;
}

ToolCall qcaFactoryResetCall(const QString &pcapIndex, const Device &device)
{
    return toolCall(qcaInitProgram(device),
        { QStringLiteral("-e"), QStringLiteral("-i"), pcapIndex, QStringLiteral("-T"), device.address },
        TimeOut::adapterRequestMs);
}

bool brcmFactoryResetSucceeded(const ToolResult &result)
{
    return callSucceeded(result, [](const QString &output) {
        return broadcomCommandDone(output, QStringLiteral("apfw_factory_reset")) && namesNoError(output);
    });
}

bool qcaFactoryResetSucceeded(const ToolResult &result)
{
    // The tool prints nothing it is sure of on success; only its errors are recognisable, so a tool
    // that never got to say anything has not reset the adapter.
    return callSucceeded(result, namesNoError);
}

Outcome factoryReset(AdapterBackend &backend, const Device &device, const HostInterface &linked)
{
    const AdapterReply reply = backend.factoryReset(linked, device);
    if (reply.confirmed())
        return successOutcome();
    return errorOutcome(reply.report);
}

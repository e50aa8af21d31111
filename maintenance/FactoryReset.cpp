#include "maintenance/FactoryReset.h"

#include "app/ToolRunner.h"

#include <QDebug>

ToolCall brcmFactoryResetCall(const QString &interfaceAddress, const QString &deviceAddress)
{
    ToolCall call;
    call.program = QStringLiteral("l2command.exe");
    call.arguments
        = QStringList { interfaceAddress, QStringLiteral("apfw_factory_reset"), QStringLiteral("-m"), deviceAddress };
    return call;
}

QString qcaInitProgram(const Device &device)
{
    return device.chipFamily == chipFamilyQcaPlc ? QStringLiteral("plcinit.exe") : QStringLiteral("ampinit.exe");
}

ToolCall qcaFactoryResetCall(const QString &pcapIndex, const Device &device)
{
    ToolCall call;
    call.program = qcaInitProgram(device);
    call.arguments
        = QStringList { QStringLiteral("-e"), QStringLiteral("-i"), pcapIndex, QStringLiteral("-T"), device.address };
    return call;
}

bool brcmFactoryResetSucceeded(const ToolResult &result)
{
    return result.output.contains(QLatin1String("apfw_factory_reset() Done."))
        && !result.output.contains(QLatin1String("Error"));
}

bool qcaFactoryResetSucceeded(const ToolResult &result)
{
    // The tool prints nothing it is sure of on success; only its errors are recognisable.
    return result.started() && !result.output.contains(QLatin1String("Error"));
}

ResetOutcome factoryReset(ToolRunner &runner, const Device &device, const HostInterface &linked)
{
    const bool broadcom = device.chipFamily == chipFamilyBroadcom;
    const ToolCall call = broadcom ? brcmFactoryResetCall(linked.address, device.address)
                                   : qcaFactoryResetCall(linked.pcapIndex, device);
    const ToolResult result = runner.run(call);
    qDebug().noquote() << result.output;
    ResetOutcome outcome;
    outcome.succeeded = broadcom ? brcmFactoryResetSucceeded(result) : qcaFactoryResetSucceeded(result);
    if (!outcome.succeeded)
        outcome.report
            = QStringLiteral("==== ERROR ====\n") + (result.started() ? result.output : notStartedLine(call));
    return outcome;
}

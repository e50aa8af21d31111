#include "security/AutoLock.h"

#include "app/Settings.h"
#include "app/ToolRunner.h"
#include "security/KeyCalls.h"

#include <QDebug>

#include <optional>

namespace {

// The key call of one device, or nothing (with the device noted) when its device password could not
// be read because mac2pw did not start.
std::optional<ToolCall> keyCallFor(ToolRunner &runner, const Device &device, const QString &interfaceAddress,
    const QString &networkPassword, QList<UnkeyedDevice> &unkeyed)
{
    if (takesBroadcomKeyCall(device))
        return broadcomKeyCall(interfaceAddress, networkPassword, device.address);
    const ToolCall passwordCall = devicePasswordCall(device.address);
    const ToolResult password = runner.run(passwordCall);
    if (!password.started()) {
        unkeyed << UnkeyedDevice { device, notStartedLine(passwordCall) };
        return std::nullopt;
    }
    return authorizeCall(interfaceAddress, device.address, devicePasswordFrom(password.output), networkPassword);
}

void collect(const Device &device, const ToolCall &call, const ToolResult &result, QList<UnkeyedDevice> &unkeyed)
{
    if (!result.started()) {
        unkeyed << UnkeyedDevice { device, notStartedLine(call) };
        return;
    }
    qDebug().noquote() << withoutKeyLines(result.output);
}

} // namespace

QList<UnkeyedDevice> lockNetwork(ToolRunner &runner, const DeviceList &devices, const QString &localAddress,
    const QString &interfaceAddress, const QString &networkPassword)
{
    QList<UnkeyedDevice> unkeyed;
    // Remote devices first: the local adapter carries the commands to them and must keep the old key
    // until they have the new one.
    DeviceList started;
    QList<ToolCall> calls;
    int local = -1;
    for (int i = 0; i < devices.size(); ++i) {
        const Device &device = devices.at(i);
        // An empty local tile names no local device.
        if (!localAddress.isEmpty() && device.address == localAddress) {
            if (local < 0)
                local = i;
            continue;
        }
        if (const std::optional<ToolCall> call
            = keyCallFor(runner, device, interfaceAddress, networkPassword, unkeyed)) {
            started << device;
            calls << *call;
        }
    }
    if (!calls.isEmpty()) {
        const QList<ToolResult> results = runner.runTogether(calls);
        for (int i = 0; i < results.size(); ++i)
            collect(started.at(i), calls.at(i), results.at(i), unkeyed);
    }

    if (local < 0)
        return unkeyed;
    const Device &localDevice = devices.at(local);
    if (const std::optional<ToolCall> call
        = keyCallFor(runner, localDevice, interfaceAddress, networkPassword, unkeyed))
        collect(localDevice, *call, runner.run(*call), unkeyed);
    return unkeyed;
}

QString autoLockDoneText(const QList<UnkeyedDevice> &unkeyed)
{
    QString text = QStringLiteral("==== DONE ====");
    for (const UnkeyedDevice &device : unkeyed)
        text += QStringLiteral("\n%1 was not locked: %2").arg(deviceDisplayName(device.device), device.reason);
    return text;
}

#include "security/AutoLock.h"

#include "base/BoundedText.h"
#include "base/Texts.h"
#include "discovery/DeviceNaming.h"
#include "security/KeyCalls.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"

#include <QDebug>
#include <QMap>

#include <memory>
#include <vector>

namespace {

// The devices not keyed, by their position in the device list.
using Unkeyed = QMap<int, UnkeyedDevice>;

// Why a key call that ran did not key its adapter, or nothing when it did.
QString keyCallFailure(const Device &device, const ToolCall &call, const ToolResult &result)
{
    if (keyCallSucceeded(device, result))
        return QString();
    // Stopped or cut, the call's end, where the tool says how it went, is unknown: its line alone.
    if (callFault(result) != CallFault::None)
        return callFaultLine(call, result);
    // A box grows with its text: a few of the tool's lines, on the adapter's one line of the list.
    const QString words = quotedWords(shownOutput(call, result)).simplified();
    if (words.isEmpty())
        return printedNothingLine(call);
    if (keyCallUnanswered(result.output))
        return Texts::tr("did not answer: %1").arg(words);
    return Texts::tr("refused: %1").arg(words);
}

QString devicePasswordFailure(const QString &why)
{
    return Texts::tr("its device password could not be derived: %1").arg(why);
}

struct StartedKeyCall
{
    int position;
    ToolCall call;
    std::unique_ptr<StartedTool> tool;
};

} // namespace

AutoLockOutcome lockNetwork(ToolRunner &runner, const DeviceList &devices, const QString &localAddress,
    const QString &interfaceAddress, const QString &networkPassword)
{
    Unkeyed unkeyed;
    const auto note = [&unkeyed, &devices](int position, const QString &reason) {
        if (!reason.isEmpty())
            unkeyed.insert(position, UnkeyedDevice { devices.at(position), reason });
    };

    // Remote devices first: the local adapter carries the commands to them and must keep the old key
    // until they have the new one.
    std::vector<StartedKeyCall> started;
    int local = -1;
    int remotes = 0;
    for (int i = 0; i < devices.size(); ++i) {
        // An empty local tile names no local device.
        if (!localAddress.isEmpty() && devices.at(i).address == localAddress) {
            if (local < 0)
                local = i;
            continue;
        }
        ++remotes;
        KeyCallPlan plan = planKeyCall(runner, devices.at(i), interfaceAddress, networkPassword);
        if (!plan.failure.isEmpty()) {
            note(i, devicePasswordFailure(plan.failure));
            continue;
        }
        std::unique_ptr<StartedTool> tool = runner.start(plan.call);
        started.push_back({ i, plan.call, std::move(tool) });
    }
    // Each is stopped when collected, should it still run: the local adapter's turn comes after all.
    for (StartedKeyCall &key : started) {
        note(key.position, keyCallFailure(devices.at(key.position), key.call, key.tool->finish()));
        key.tool.reset();
    }

    AutoLockOutcome outcome;
    outcome.anyDevice = !devices.isEmpty();
    // So far only remote devices were noted.
    if (local >= 0 && remotes > 0 && unkeyed.size() == remotes) {
        // The remote adapters keep the old key: with the new one, the PC would reach none of them.
        qDebug().noquote() << QStringLiteral("No other adapter took the new key; %1, cabled to the PC, keeps its own")
                                  .arg(devices.at(local).address);
        outcome.localKept = true;
        outcome.local = devices.at(local);
    } else if (local >= 0) {
        const KeyCallPlan plan = planKeyCall(runner, devices.at(local), interfaceAddress, networkPassword);
        if (!plan.failure.isEmpty())
            note(local, devicePasswordFailure(plan.failure));
        else
            note(local, keyCallFailure(devices.at(local), plan.call, runner.run(plan.call)));
    }
    outcome.unkeyed = unkeyed.values();
    return outcome;
}

QString autoLockQuestion(int adapterCount)
{
    return Texts::tr("Auto lock secures your entire Powerline network by randomly generating an encryption key "
                     "and applying it to all of your Powerline devices automatically")
        + QStringLiteral("\n\n")
        + Texts::tr("The new key replaces the key of every adapter the last scan found (%1 in all).").arg(adapterCount);
}

QString autoLockText(const AutoLockOutcome &outcome)
{
    if (!outcome.anyDevice)
        return Texts::tr("No powerline adapter was found, so nothing was locked.");
    QString text = Texts::tr("==== DONE ====");
    for (const UnkeyedDevice &device : outcome.unkeyed)
        text += Texts::tr("\n%1 (%2) was not locked: %3")
                    .arg(deviceDisplayName(device.device), device.device.address, device.reason);
    if (outcome.localKept)
        text += QLatin1Char('\n')
            + Texts::tr("%1 (%2), the adapter cabled to this PC, keeps its old key, because no other adapter took "
                        "the new one and the PC would otherwise lose its network.")
                  .arg(deviceDisplayName(outcome.local), outcome.local.address);
    return text;
}

Outcome autoLockBox(const AutoLockOutcome &outcome)
{
    return boxOutcome(outcome.anyDevice && outcome.unkeyed.isEmpty() && !outcome.localKept, autoLockText(outcome));
}

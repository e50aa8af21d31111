#include "security/AutoLock.h"

#include "backend/AdapterBackend.h"
#include "base/BoundedText.h"
#include "base/Texts.h"
#include "discovery/DeviceNaming.h"

#include <QDebug>
#include <QMap>

#include <memory>
#include <vector>

namespace {

// The devices not keyed, by their position in the device list.
using Unkeyed = QMap<int, UnkeyedDevice>;

// Why a key did not reach its adapter, or nothing when it did; never nothing for a key not confirmed.
QString keyFailure(const AdapterReply &reply)
{
    if (reply.confirmed())
        return QString();
    if (reply.status == AdapterReply::Status::NotAsked)
        return Texts::tr("its device password could not be derived: %1").arg(reply.line);
    // Stopped or cut, the call's end, where the tool says how it went, is unknown: its line alone.
    if (reply.status == AdapterReply::Status::Faulted && !reply.line.isEmpty())
        return reply.line;
    // A box grows with its text: a few of the tool's lines, on the adapter's one line of the list.
    const QString words = quotedWords(reply.words).simplified();
    if (words.isEmpty() && !reply.line.isEmpty())
        return reply.line;
    if (reply.status == AdapterReply::Status::Unanswered)
        return Texts::tr("did not answer: %1").arg(words);
    return Texts::tr("refused: %1").arg(words);
}

struct StartedKey
{
    int position;
    std::unique_ptr<PendingReply> reply;
};

} // namespace

AutoLockOutcome lockNetwork(AdapterBackend &backend, const DeviceList &devices, const QString &localAddress,
    const HostInterface &linked, const QString &networkPassword)
{
    Unkeyed unkeyed;
    const auto note = [&unkeyed, &devices](int position, const QString &reason) {
        if (!reason.isEmpty())
            unkeyed.insert(position, UnkeyedDevice { devices.at(position), reason });
    };

    // Remote devices first: the local adapter carries the commands to them and must keep the old key
    // until they have the new one.
    std::vector<StartedKey> started;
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
        started.push_back({ i, backend.startNetworkKey(linked, devices.at(i), networkPassword) });
    }
    // Each is stopped when collected, should it still run: the local adapter's turn comes after all.
    for (StartedKey &key : started) {
        note(key.position, keyFailure(key.reply->finish()));
        key.reply.reset();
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
        note(local, keyFailure(backend.startNetworkKey(linked, devices.at(local), networkPassword)->finish()));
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

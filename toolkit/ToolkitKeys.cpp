#include "toolkit/ToolkitBackend.h"

#include "base/BoundedText.h"
#include "toolkit/ToolkitCalls.h"
#include "tools/SecretScrubber.h"
#include "tools/TimeOuts.h"

#include <QCoreApplication>
#include <QDebug>

// The network key: derived with hpavkey, set with plctool or amptool, and read back.

namespace {

class ToolkitTexts
{
    Q_DECLARE_TR_FUNCTIONS(Toolkit)
};

QString withoutColons(const QString &key)
{
    return QString(key).remove(QLatin1Char(':'));
}

} // namespace

std::unique_ptr<PendingReply> ToolkitBackend::startNetworkKey(
    const HostInterface &linked, const Device &device, const QString &networkPassword)
{
    return std::make_unique<ReadyReply>(setNetworkKey(linked, device, networkPassword));
}

AdapterReply ToolkitBackend::setNetworkKey(
    const HostInterface &linked, const Device &device, const QString &networkPassword)
{
    if (const QString missing = interfaceMissing(linked); !missing.isEmpty())
        return reply(AdapterReply::Status::NotAsked, QString(), missing);
    // Nothing is asked without the keys. Only a device password that cannot be had is "not asked", as it
    // is on the chip makers' path, where the operations name it; a key that hpavkey will not derive is
    // hpavkey's refusal, in a sentence that says which key.
    KeyRun run;
    run.interfaceName = linked.name;
    run.secrets << networkPassword;
    const AdapterValue nmk = derivedSecret(
        toolkitKeyDerivationCall(QStringLiteral("-M"), networkPassword, TimeOut::localStepMs), true, run.secrets);
    if (!nmk.found())
        return reply(AdapterReply::Status::Refused, QString(),
            ToolkitTexts::tr("The network key could not be derived from the network password: %1").arg(nmk.failure));
    run.secrets << nmk.value << withoutColons(nmk.value);
    // The toolkit's words on the way may quote a key it was given: scrubbed as its log is.
    const auto scrubbed = [&run](AdapterReply result) {
        result.words = replaceSecrets(result.words, run.secrets);
        result.line = replaceSecrets(result.line, run.secrets);
        result.report = replaceSecrets(result.report, run.secrets);
        return result;
    };
    if (isQcaLocalAdapter(device))
        return scrubbed(setLocalNetworkKey(run, device, withoutColons(nmk.value)));

    // A remote adapter checks the key it is given against its access key, which its device password gives.
    const AdapterValue password = devicePassword(device);
    if (!password.found())
        return reply(AdapterReply::Status::NotAsked, QString(), password.failure);
    run.secrets << password.value;
    const AdapterValue dak = derivedSecret(
        toolkitKeyDerivationCall(QStringLiteral("-D"), password.value, TimeOut::localStepMs), true, run.secrets);
    if (!dak.found())
        return reply(AdapterReply::Status::Refused, QString(),
            ToolkitTexts::tr("The adapter's access key could not be derived from its device password: %1")
                .arg(dak.failure));
    run.secrets << dak.value << withoutColons(dak.value);

    // The local adapter carries the key to the remote one; its own key is read to return to it.
    const Identity local
        = readIdentity({ ToolkitProgram::plctool, ToolkitProgram::amptool }, run.interfaceName, QString(), run.secrets);
    if (!local.block) {
        const QString line = local.status == AdapterReply::Status::Unanswered
            ? ToolkitTexts::tr("The adapter cabled to %1 does not answer: %2")
            : ToolkitTexts::tr("The adapter cabled to %1 could not be read: %2");
        return reply(local.status, QString(), line.arg(run.interfaceName, local.failure));
    }
    run.secrets << local.block->nmk << withoutColons(local.block->nmk);
    return scrubbed(setRemoteNetworkKey(run, device, local, withoutColons(nmk.value), withoutColons(dak.value)));
}

AdapterReply ToolkitBackend::setLocalNetworkKey(KeyRun &run, const Device &device, const QString &nmk)
{
    const Step set = setLocalKey(run, toolkitManagerOf(device.chipFamily), nmk);
    if (!set.confirmed())
        return reply(set.status, run.words, set.verdict);
    const QString newKey = colonKey(nmk);
    const Identity keyed = readIdentityUntil(
        { toolkitManagerOf(device.chipFamily) }, run.interfaceName, QString(), run.secrets,
        [&newKey](const Identity &identity) { return identity.block && identity.block->nmk == newKey; },
        readBackPausesMs(), ToolkitTexts::tr("Waiting for %1 to answer on its new key").arg(device.address));
    if (!keyed.block) {
        return reply(keyed.status == AdapterReply::Status::Faulted ? AdapterReply::Status::Faulted
                                                                   : AdapterReply::Status::Refused,
            run.words,
            ToolkitTexts::tr("The adapter cabled to %1 confirmed the key, then did not answer: %2")
                .arg(run.interfaceName, keyed.failure));
    }
    if (keyed.block->nmk != newKey)
        return reply(AdapterReply::Status::Refused, run.words,
            ToolkitTexts::tr("%1 did not take the new key.").arg(device.address));
    return reply(AdapterReply::Status::Confirmed, run.words, QString());
}

// The local adapter carries every message to a remote one, and only to the members of its own
// network. So a remote adapter is read before its key (through the local adapter's network, which
// may still be forming again after the key before: one that does not answer within the read-backs is
// not keyed), and after it, once through that network (one that still answers there did not take the
// key) and then through the new network, which the local adapter joins for the read-back and leaves
// again: it is keyed when its turn comes (Auto Lock keys it last), or not at all (a key change of one
// remote adapter). The old network forms again around it while the next remote adapter is read.
AdapterReply ToolkitBackend::setRemoteNetworkKey(
    KeyRun &run, const Device &device, const Identity &local, const QString &nmk, const QString &dak)
{
    const QStringList remoteManager = { toolkitManagerOf(device.chipFamily) };
    const QString &address = device.address;
    const QString newKey = colonKey(nmk);
    const auto answered = [](const Identity &identity) { return identity.block.has_value(); };
    const auto hasNewKey
        = [&newKey](const Identity &identity) { return identity.block && identity.block->nmk == newKey; };
    const QString onNewKey = ToolkitTexts::tr("Waiting for %1 to answer on its new key").arg(address);

    const Identity before = readIdentityUntil(remoteManager, run.interfaceName, address, run.secrets, answered,
        readBackPausesMs(), ToolkitTexts::tr("Waiting for %1 to answer").arg(address));
    if (!before.block) {
        const QString line = before.status == AdapterReply::Status::Unanswered
            ? ToolkitTexts::tr("%1 does not answer through the adapter cabled to %2, so it was not keyed: %3")
            : ToolkitTexts::tr("%1 could not be read through the adapter cabled to %2, so it was not keyed: %3");
        return reply(before.status, QString(), line.arg(address, run.interfaceName, before.failure));
    }
    const Step set = confirmedCall(toolkitRemoteKeyCall(local.manager, run.interfaceName, address, nmk, dak),
        keySetConfirmation, run.interfaceName, run.secrets);
    if (!set.words.isEmpty())
        run.words += set.words + QLatin1Char('\n');
    if (!set.confirmed())
        return reply(set.status, run.words, set.verdict);

    const QString notTaken = ToolkitTexts::tr(
        "%1 still answers with its old key: it did not take the new one (is its device password right?)")
                                 .arg(address);
    const QString notAnswering = ToolkitTexts::tr(
        "%1 confirmed the key, then did not answer on it: it is not keyed (is its device password right?)")
                                     .arg(address);
    if (local.block->nmk == newKey) {
        // The local adapter is already on the new network: the adapter stays where it was.
        const Identity keyed = readIdentityUntil(
            remoteManager, run.interfaceName, address, run.secrets, hasNewKey, readBackPausesMs(), onNewKey);
        if (!keyed.block)
            return reply(AdapterReply::Status::Refused, run.words, notAnswering);
        return keyed.block->nmk == newKey ? reply(AdapterReply::Status::Confirmed, run.words, QString())
                                          : reply(AdapterReply::Status::Refused, run.words, notTaken);
    }
    const Identity stayed = readIdentityUntil(
        remoteManager, run.interfaceName, address, run.secrets,
        [&hasNewKey](const Identity &identity) { return !identity.block || hasNewKey(identity); }, readBackPausesMs(),
        ToolkitTexts::tr("Waiting for %1 to leave its old network").arg(address));
    if (stayed.block) {
        return hasNewKey(stayed) ? reply(AdapterReply::Status::Confirmed, run.words, QString())
                                 : reply(AdapterReply::Status::Refused, run.words, notTaken);
    }

    QString failure;
    const Step joined = setLocalKey(run, local.manager, nmk);
    if (!joined.confirmed()) {
        failure
            = ToolkitTexts::tr("%1 could not be read back: the adapter cabled to %2 did not join its new network: %3")
                  .arg(address, run.interfaceName, joined.verdict);
    } else {
        const Identity keyed = readIdentityUntil(
            remoteManager, run.interfaceName, address, run.secrets, hasNewKey, readBackPausesMs(), onNewKey);
        if (!hasNewKey(keyed))
            failure = notAnswering;
    }
    const QString back = replaceSecrets(returnToOwnKey(run, local), run.secrets);
    if (back.isEmpty()) {
        return failure.isEmpty() ? reply(AdapterReply::Status::Confirmed, run.words, QString())
                                 : reply(AdapterReply::Status::Refused, run.words, failure);
    }
    // The local adapter's trouble, not this adapter's: it stays on the network it joined for the read-back.
    const QString stranded = ToolkitTexts::tr("The adapter cabled to %1 did not return to its own key (%2): it is on "
                                              "the new network now and reaches only the adapters that have its key.")
                                 .arg(run.interfaceName, quotedWords(back, 1));
    qWarning().noquote() << QStringLiteral("The adapter cabled to %1 did not return to its own key after the read-back "
                                           "of %2: %3")
                                .arg(run.interfaceName, address, back);
    addNotice(stranded);
    if (failure.isEmpty())
        return reply(AdapterReply::Status::Confirmed, run.words, QString());
    return reply(AdapterReply::Status::Refused, run.words, failure + QLatin1Char(' ') + stranded);
}

QString ToolkitBackend::returnToOwnKey(KeyRun &run, const Identity &local)
{
    // Until it is back, the PC reaches only the new network: tried again, a little apart, half a minute at most.
    const QString ownKey = withoutColons(local.block->nmk);
    QString failure;
    retry(readBackPausesMs(),
        ToolkitTexts::tr("Waiting for the adapter cabled to %1 to return to its own key").arg(run.interfaceName), [&] {
            const Step set = setLocalKey(run, local.manager, ownKey);
            if (!set.confirmed()) {
                failure = set.verdict;
                return false;
            }
            const Identity returned = readIdentity({ local.manager }, run.interfaceName, QString(), run.secrets);
            if (returned.block && returned.block->nmk == local.block->nmk) {
                failure.clear();
                return true;
            }
            failure = returned.block ? ToolkitTexts::tr("it answers with another key.") : returned.failure;
            return false;
        });
    return failure;
}

ToolkitBackend::Step ToolkitBackend::setLocalKey(KeyRun &run, const QString &manager, const QString &nmk)
{
    const Step set = confirmedCall(
        toolkitLocalKeyCall(manager, run.interfaceName, nmk), keySetConfirmation, run.interfaceName, run.secrets);
    if (!set.words.isEmpty())
        run.words += set.words + QLatin1Char('\n');
    return set;
}

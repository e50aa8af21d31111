#pragma once

#include "backend/AdapterBackend.h"
#include "discovery/IdentityBlocks.h"
#include "tools/ToolCall.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ToolRunner;

// Debian's open toolkit for Qualcomm Atheros adapters (plc-utils) as the program's way of reaching
// adapters on Linux: plctool and amptool (by the adapter's chip family), plcstat, plcrate, mac2pw,
// hpavkey and modpib, each called by the interface's name and read in the toolkit's own words. A
// request is confirmed only by the toolkit's confirmation, and a key only once the adapter is read
// back with it. Broadcom adapters need the chip maker's tool, which this path does not have.
//
// The toolkit's calls run one after another: two calls on one interface at once can take each
// other's confirmations. So a key is set and read back whole when it is started.
class ToolkitBackend : public AdapterBackend
{
public:
    // Where a toolkit program is installed; empty when it is not.
    using ProgramLocator = std::function<QString(const QString &name)>;

    // `runner` null: the runner in use at each call (see toolRunner()), so that a test's runner serves it.
    explicit ToolkitBackend(ToolRunner *runner = nullptr, ProgramLocator locate = installedProgram);

    void readInterfaces(HostInterfaceList &interfaces) override;
    void findAdapters(ChipMaker maker, HostInterfaceList &interfaces, DeviceList &devices) override;
    void readLinkRates(ChipMaker maker, const HostInterface &linked, DeviceList &devices) override;

    AdapterValue devicePassword(const Device &device) override;
    AdapterValue accessKey(const QString &devicePassword) override;
    AdapterValue networkKey(const HostInterface &linked, const Device &device) override;

    std::unique_ptr<PendingReply> startNetworkKey(
        const HostInterface &linked, const Device &device, const QString &networkPassword) override;
    AdapterReply factoryReset(const HostInterface &linked, const Device &device) override;

    AdapterReply writeParameter(ParameterField field, const QString &value, const QString &pibPath) override;
    AdapterReply flash(const HostInterface &linked, const Device &device, const FlashImages &images) override;
    AdapterValue networkIdentification(const HostInterface &linked) override;
    AdapterReply writeImage(const HostInterface &linked, const Device &device, const QString &imagePath,
        const QStringList &secrets) override;
    AdapterValue deviceIdentification(const HostInterface &linked, const Device &device) override;
    AdapterReply setUserIdentification(const HostInterface &linked, const Device &device, const QString &hfid) override;

    AdapterValue priorityParameter(const HostInterface &linked, const Device &device) override;
    AdapterReply writePriorityParameter(const HostInterface &linked, const Device &device, const QString &hex) override;
    AdapterReply newPairingKey(const HostInterface &linked, const Device &device) override;
    AdapterReply startPairing(const HostInterface &linked, const Device &device) override;

    bool lacksPrivilege() const { return m_privilegeMissing; }

    static QString installedProgram(const QString &name);

    // The pauses before each read-back of a key and each read of an adapter after its reset: short
    // ones first, growing, half a minute in all, for a network that forms again after a key (a real
    // one takes from a few seconds up to about 25 s) or an adapter that starts again. Reading stops as
    // soon as the answer settles.
    static QList<int> readBackPausesMs();
    static QList<int> restartPausesMs();

private:
    struct Identity
    {
        QString manager; // the program the adapter answered
        std::optional<IdentityBlock> block;
        QString failure; // why nobody answered
        AdapterReply::Status status = AdapterReply::Status::Unanswered; // without a block: what became of the reads
    };
    using Settled = std::function<bool(const Identity &)>;
    // What became of one toolkit call: its own words, and why it was not confirmed.
    struct Step
    {
        AdapterReply::Status status = AdapterReply::Status::Faulted;
        QString words;
        QString verdict; // empty when confirmed

        bool confirmed() const { return status == AdapterReply::Status::Confirmed; }
    };
    // What one key run knows: the interface, the secrets its words are scrubbed of, the toolkit's words.
    struct KeyRun
    {
        QString interfaceName;
        QStringList secrets;
        QString words;
    };

    ToolRunner &runner() const;
    // One toolkit call, by its installed program; `secrets` are taken out of whatever is logged or shown.
    ToolResult runToolkit(ToolCall call, const QStringList &secrets = {});
    // The identity of the adapter with `address` (the one cabled to the interface when empty), asked
    // of each of `managers` until one answers.
    Identity readIdentity(
        const QStringList &managers, const QString &interfaceName, const QString &address, const QStringList &secrets);
    // `attempt` after each pause of `pausesMs` until it succeeds; whether it did. Every pause lets the
    // window paint, and the window is told `waitingFor` from the first pause on, and the empty text after.
    bool retry(const QList<int> &pausesMs, const QString &waitingFor, const std::function<bool()> &attempt);
    // readIdentity() after each pause of `pausesMs` until `settled`; the window is told `waitingFor` while
    // it waits.
    Identity readIdentityUntil(const QStringList &managers, const QString &interfaceName, const QString &address,
        const QStringList &secrets, const Settled &settled, const QList<int> &pausesMs, const QString &waitingFor);

    void findLocalAdapters(const QString &manager, HostInterfaceList &interfaces, DeviceList &devices);
    void findNetworkMembers(const QString &interfaceName, DeviceList &devices);

    AdapterReply setNetworkKey(const HostInterface &linked, const Device &device, const QString &networkPassword);
    AdapterReply setLocalNetworkKey(KeyRun &run, const Device &device, const QString &nmk);
    AdapterReply setRemoteNetworkKey(
        KeyRun &run, const Device &device, const Identity &local, const QString &nmk, const QString &dak);
    // Gives the local adapter `nmk` ("-M -K"); what became of it, its words added to the run's.
    Step setLocalKey(KeyRun &run, const QString &manager, const QString &nmk);
    // Gives the local adapter its own key back after a read-back on another network; why it did not take
    // it, or empty.
    QString returnToOwnKey(KeyRun &run, const Identity &local);
    // A toolkit call whose success is `confirmation`: its words, and what became of it.
    Step confirmedCall(
        const ToolCall &call, const QString &confirmation, const QString &interfaceName, const QStringList &secrets);
    // Why nothing is asked through `linked`, or empty: the toolkit needs an interface's name.
    static QString interfaceMissing(const HostInterface &linked);
    // A reply of `status`: the toolkit's `words`, and `verdict`, why it is not confirmed. A refusal or
    // a silence says why before the toolkit's words (those are what a list of failures quotes); a fault
    // and a request not sent say it in the reply's line.
    static AdapterReply reply(AdapterReply::Status status, const QString &words, const QString &verdict);
    static AdapterReply reply(const Step &step) { return reply(step.status, step.words, step.verdict); }

    AdapterValue derivedSecret(const ToolCall &call, bool asKey, const QStringList &secrets = {});

    ToolRunner *m_runner;
    ProgramLocator m_locate;
    bool m_privilegeMissing = false;
    bool m_broadcomExplained = false;
    QStringList m_missingPrograms;
};

// What the window shows when the toolkit has no raw socket: the least-privilege remedy in plain words.
QString missingPrivilegeText();

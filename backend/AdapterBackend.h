#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The two chip makers whose adapters the program finds; each is reached with tools of its own.
enum class ChipMaker {
    Broadcom,
    QualcommAtheros,
};

// What became of a request to an adapter (or of a tool's work on one of its files).
struct AdapterReply
{
    enum class Status {
        Confirmed, // done, by the confirmation rule of the backend that ran it
        Refused, // the tools ran whole, and the adapter or the tool said no
        Unanswered, // the adapter gave no answer at all: no refusal
        Faulted, // a tool did not run whole (not started, crashed, silent, stopped, cut): nothing is known
        NotAsked, // nothing was sent, because an input the request needs could not be had
    };
    Status status = Status::Faulted;
    // What the backend's tools said of the request, scrubbed of every secret; for quoting, bounded by
    // whoever quotes it.
    QString words;
    // One line: the fault, why nothing was asked, or that the tool printed nothing; empty otherwise.
    QString line;
    // The words, then the line, as a report shows them.
    QString report;

    bool confirmed() const { return status == Status::Confirmed; }
};

// A value read from an adapter or derived by a tool (a device password, a key, an identification, a
// parameter); or, when there is none, why, in one bounded text.
struct AdapterValue
{
    QString value;
    QString failure; // empty when `value` holds the answer

    bool found() const { return failure.isEmpty(); }
};

// A request started and not yet collected; collecting it waits for its end. One never collected is
// stopped when it goes away.
class PendingReply
{
public:
    virtual ~PendingReply() = default;
    virtual AdapterReply finish() = 0;
};

// A request whose reply was known when it was started: it was never sent, or it ran whole at once.
class ReadyReply : public PendingReply
{
public:
    explicit ReadyReply(AdapterReply reply)
        : m_reply(std::move(reply))
    { }
    AdapterReply finish() override { return m_reply; }

private:
    AdapterReply m_reply;
};

// The fields of an adapter's parameter file (PIB) that a firmware upgrade makes the adapter's own.
enum class ParameterField {
    Address,
    AccessKey,
    NetworkKey,
};

// A firmware and parameter image, prepared on the PC, to be written into one adapter's flash.
struct FlashImages
{
    QString nvmPath;
    QString pibPath;
    QString accessKey; // the adapter's DAK, a secret
    QStringList secrets; // further secrets of the upgrade, never shown (device password, network key, archive password)
};

// One way of reaching adapters: the chip makers' programs, Debian's toolkit, ... Every operation asks
// it in the program's own terms and gets values and replies back, never a tool's raw text to read.
// Each implementation starts its children through the tool runner, and every wait of it (for a tool,
// for an adapter to settle) lets the window paint.
class AdapterBackend
{
public:
    using Notice = std::function<void(const QString &text)>;

    virtual ~AdapterBackend() = default;

    // --- Scan ---
    // Completes the records of the PC's interfaces with what this backend names them by.
    virtual void readInterfaces(HostInterfaceList &interfaces) = 0;
    // Appends the adapters of `maker` found behind `interfaces` (the ones cabled to the PC and the
    // members of their networks, skipping addresses already in `devices`) and marks the interfaces
    // behind which an adapter cabled to the PC answered.
    virtual void findAdapters(ChipMaker maker, HostInterfaceList &interfaces, DeviceList &devices) = 0;
    // The link rates of `maker`'s remote adapters as seen from the one cabled to `linked`.
    virtual void readLinkRates(ChipMaker maker, const HostInterface &linked, DeviceList &devices) = 0;

    // --- Secrets ---
    virtual AdapterValue devicePassword(const Device &device) = 0;
    virtual AdapterValue accessKey(const QString &devicePassword) = 0;
    // The network key the adapter holds now, read again (a scan's reading may be older).
    virtual AdapterValue networkKey(const HostInterface &linked, const Device &device) = 0;

    // --- Keys and reset ---
    // Gives `device` the network of `networkPassword`; started at once, so that several adapters can be
    // keyed together. NotAsked when a secret the key needs could not be derived (`line` says why).
    virtual std::unique_ptr<PendingReply> startNetworkKey(
        const HostInterface &linked, const Device &device, const QString &networkPassword)
        = 0;
    virtual AdapterReply factoryReset(const HostInterface &linked, const Device &device) = 0;

    // --- Firmware ---
    // Writes one field into a parameter file on the PC; Confirmed only when the tool confirmed it.
    virtual AdapterReply writeParameter(ParameterField field, const QString &value, const QString &pibPath) = 0;
    // Qualcomm Atheros: writes firmware and parameters and restarts the adapter.
    virtual AdapterReply flash(const HostInterface &linked, const Device &device, const FlashImages &images) = 0;
    // Broadcom: the first identification the network behind `linked` reports (it names the region).
    virtual AdapterValue networkIdentification(const HostInterface &linked) = 0;
    virtual AdapterReply writeImage(
        const HostInterface &linked, const Device &device, const QString &imagePath, const QStringList &secrets)
        = 0;
    // What the adapter calls itself now: one whole line.
    virtual AdapterValue deviceIdentification(const HostInterface &linked, const Device &device) = 0;
    virtual AdapterReply setUserIdentification(const HostInterface &linked, const Device &device, const QString &hfid)
        = 0;

    // --- Priorities and pairing (Broadcom) ---
    // The priority parameter as one line of hex text, from a call that ran whole.
    virtual AdapterValue priorityParameter(const HostInterface &linked, const Device &device) = 0;
    virtual AdapterReply writePriorityParameter(const HostInterface &linked, const Device &device, const QString &hex)
        = 0;
    virtual AdapterReply newPairingKey(const HostInterface &linked, const Device &device) = 0;
    virtual AdapterReply startPairing(const HostInterface &linked, const Device &device) = 0;

    // --- For the window ---
    // What the window is to show once the operation is over (a missing right, an adapter left on
    // another network); each is handed out once.
    QStringList takeNotices()
    {
        QStringList notices;
        notices.swap(m_notices);
        return notices;
    }
    // Told what a wait is for while it lasts ("Waiting for 02:00:… to answer on its new key"), and the
    // empty text when it is over.
    void setWaitNotice(Notice notice) { m_waitNotice = std::move(notice); }

protected:
    void addNotice(const QString &text)
    {
        if (!m_notices.contains(text))
            m_notices << text;
    }
    void tellWaiting(const QString &what)
    {
        if (m_waitNotice)
            m_waitNotice(what);
    }

private:
    QStringList m_notices;
    Notice m_waitNotice;
};

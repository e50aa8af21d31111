#pragma once

#include "backend/AdapterBackend.h"

class ToolRunner;

// The chip makers' own command-line programs (l2command, plcinit, ampinit, plcrate, mac2pw, hpavkey,
// modpib, pcapdevs): their command lines composed, their text read, each call judged by the rule of
// the operation it serves.
class ChipMakerBackend : public AdapterBackend
{
public:
    // `runner` null: the runner in use at each call (see toolRunner()), so that a test's runner serves it.
    explicit ChipMakerBackend(ToolRunner *runner = nullptr);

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

private:
    ToolRunner &runner() const;

    ToolRunner *m_runner;
};

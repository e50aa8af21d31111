#include "chipmakers/ChipMakerBackend.h"

#include "tools/ToolRunner.h"

ChipMakerBackend::ChipMakerBackend(ToolRunner *runner)
    : m_runner(runner)
{ }

ToolRunner &ChipMakerBackend::runner() const
{
    return m_runner ? *m_runner : toolRunner();
}

// Scan, secrets, keys, priorities and pairing.

void ChipMakerBackend::readInterfaces(HostInterfaceList &) { }
void ChipMakerBackend::findAdapters(ChipMaker, HostInterfaceList &, DeviceList &) { }
void ChipMakerBackend::readLinkRates(ChipMaker, const HostInterface &, DeviceList &) { }
std::unique_ptr<PendingReply> ChipMakerBackend::startNetworkKey(const HostInterface &, const Device &, const QString &)
{
    return nullptr;
}
AdapterValue ChipMakerBackend::priorityParameter(const HostInterface &, const Device &)
{
    return {};
}
AdapterReply ChipMakerBackend::writePriorityParameter(const HostInterface &, const Device &, const QString &)
{
    return {};
}
AdapterReply ChipMakerBackend::newPairingKey(const HostInterface &, const Device &)
{
    return {};
}
AdapterReply ChipMakerBackend::startPairing(const HostInterface &, const Device &)
{
    return {};
}

/*
 * Drives the adapter scan through external tools. Each step builds calls that share the adapter
 * request time-out, runs them through the runner, parses their text and appends to or updates the
 * device list. Interfaces are marked linked as local adapters answer. The Qualcomm Atheros remote
 * scan and the rate measurements then go through the first linked interface, so the local phases
 * must run before them. Each result of runTogether is paired with the interface at the same index.
 */
#include "discovery/Discovery.h"

#include "discovery/BroadcomAdapters.h"
#include "discovery/HostInterfaces.h"
#include "discovery/IdentityBlocks.h"
#include "discovery/LinkRateReports.h"
#include "tools/TimeOuts.h"
#include "tools/ToolNames.h"
#include "tools/ToolRunner.h"

#include <QDebug>

#include <algorithm>

namespace {

ToolCall scanCall(const QString &program, const QStringList &arguments)
{
    // Every scan tool gets the same per-request time-out.
    return toolCall(program, arguments, TimeOut::adapterRequestMs);
}

Device deviceFromIdentity(const IdentityBlock &block, const QString &port, const QString &chipFamily)
{
    // NET becomes the hfid and USR the user hfid. The rate stays empty until a rate measurement
    // fills it.
    return Device(block.mac, port, block.net, QString(), chipFamily, block.usr, block.nmk, block.dak);
}

bool isKnownAddress(const DeviceList &devices, const QString &address)
{
    // Plain equality works because callers pass a lower-cased address, matching the lower-cased
    // addresses that Device stores.
    return std::any_of(
        devices.cbegin(), devices.cend(), [&address](const Device &device) { return device.address == address; });
}

// Phases A and B: asks every interface at once for the adapter cabled to it.
void discoverLocalQcaDevices(ToolRunner &runner, const QString &tool, const QString &chipFamily,
    HostInterfaceList &interfaces, DeviceList &devices)
{
    QList<ToolCall> calls;
    for (const HostInterface &hostInterface : interfaces)
        calls << qcaIdentityCall(tool, hostInterface.pcapIndex, QStringLiteral("local"));
    const QList<ToolResult> results = runner.runTogether(calls);
    for (int i = 0; i < results.size(); ++i) {
        for (const IdentityBlock &block : parseIdentityBlocks(results.at(i).output)) {
            // Only blocks with both an address and an identification are kept here. Unread
            // stations are kept only by the remote scan.
            if (!block.isUsable())
                continue;
            // An interface counts as linked once any usable block answers behind it. Several
            // usable blocks append several local devices.
            interfaces[i].linked = true;
            devices << deviceFromIdentity(block, qcaLocalPort, chipFamily);
        }
    }
}

// Phases C and D: every member of the network, through one interface; adapters already known are
// skipped whatever the letter case of their address. A member whose identity could not be read is
// kept by its address, with an empty identification: an adapter of unknown model.
void discoverRemoteQcaDevices(
    ToolRunner &runner, const QString &tool, const QString &chipFamily, const QString &pcapIndex, DeviceList &devices)
{
    const ToolResult result = runner.run(qcaIdentityCall(tool, pcapIndex, QStringLiteral("all")));
    for (const IdentityBlock &block : parseIdentityBlocks(result.output)) {
        // Lower-casing the block's address before the lookup means adapters already found are not
        // added twice. That covers the local adapters and, for the amp pass, the plc pass's finds.
        // Unread stations enter with an empty hfid.
        if ((block.isUsable() || block.isUnread()) && !isKnownAddress(devices, block.mac.toLower()))
            devices << deviceFromIdentity(block, qcaRemotePort, chipFamily);
    }
}

} // namespace

ToolCall qcaIdentityCall(const QString &program, const QString &pcapIndex, const QString &scope)
{
    // The interface is named by its packet-capture number, not by its name or address.
    return scanCall(program, { QStringLiteral("-e"), QStringLiteral("-i"), pcapIndex, QStringLiteral("-I"), scope });
}

void readPcapIndexes(ToolRunner &runner, HostInterfaceList &interfaces)
{
    // This must run before the Qualcomm Atheros steps, whose calls name interfaces by a pcapIndex
    // that stays empty until here.
    assignPcapIndexes(interfaces, runner.run(scanCall(Tool::pcapdevs, {})).output);
}

void discoverBroadcomDevices(ToolRunner &runner, HostInterfaceList &interfaces, DeviceList &devices)
{
    QList<ToolCall> calls;
    // Broadcom's tool names the interface by its hardware address, so no pcapIndex is needed.
    for (const HostInterface &hostInterface : interfaces) {
        calls << scanCall(Tool::l2command,
            { hostInterface.address, QStringLiteral("discover_list"), QStringLiteral("-t"), QStringLiteral("1") });
    }
    const QList<ToolResult> results = runner.runTogether(calls);
    for (int i = 0; i < results.size(); ++i) {
        const QString &report = results.at(i).output;
        // A report without an adapter line leaves the interface unlinked and adds nothing.
        if (!hasBroadcomAdapter(report))
            continue;
        interfaces[i].linked = true;
        devices << parseBroadcomAdapters(report);
    }
}

void discoverQcaDevices(ToolRunner &runner, HostInterfaceList &interfaces, DeviceList &devices)
{
    discoverLocalQcaDevices(runner, Tool::plcinit, chipFamilyQcaPlc, interfaces, devices);
    discoverLocalQcaDevices(runner, Tool::ampinit, chipFamilyQcaAmp, interfaces, devices);

    // With no linked interface, pickLinkedInterface gives an empty record, whose empty pcapIndex
    // ends the scan here.
    const QString pcapIndex = pickLinkedInterface(interfaces).pcapIndex;
    if (pcapIndex.isEmpty())
        return;
    // plc runs before amp, so the amp pass skips any address that the plc passes already listed.
    discoverRemoteQcaDevices(runner, Tool::plcinit, chipFamilyQcaPlc, pcapIndex, devices);
    discoverRemoteQcaDevices(runner, Tool::ampinit, chipFamilyQcaAmp, pcapIndex, devices);
}

void measureQcaLinkRates(ToolRunner &runner, const HostInterface &linked, DeviceList &devices)
{
    const QString report = runner.run(scanCall(Tool::plcrate, { QStringLiteral("-i"), linked.pcapIndex })).output;
    // Rates are matched to devices by address; a higher value replaces an earlier one.
    applyLinkRateLines(devices, report);
}

void measureBroadcomLinkRates(ToolRunner &runner, const HostInterface &linked, DeviceList &devices)
{
    const QString report
        = runner.run(scanCall(Tool::l2command, { linked.address, QStringLiteral("apcm_nw_stats") })).output;
    // Broadcom gives per-peer statistics instead; each matching device takes the larger of the
    // transmit and receive rates.
    applyPeerStatistics(devices, report);
}

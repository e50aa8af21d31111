#pragma once

#include "discovery/HostInterfaces.h"
#include "tools/ToolCall.h"

#include <QList>
#include <QString>
#include <QStringList>

// Debian's open toolkit for Qualcomm Atheros adapters (plc-utils) speaks the same protocol as the chip
// makers' Windows programs, with other command lines and other words. These are the toolkit calls the
// program's tool calls become, and the readings of what the toolkit prints. The toolkit names an
// interface by its name ("eth0"), not by a capture number.

// The toolkit program for a chip family's tools: "plctool" for the plc tools, "amptool" for the amp tools.
QString toolkitManager(const QString &contractProgram);

// Calls, by what they do. The toolkit managers' complaints join their output ("-e", and standard error
// read along).
ToolCall toolkitIdentityCall(const QString &manager, const QString &interfaceName, const QString &address = {});
ToolCall toolkitIdentityOfAllCall(const QString &manager, const QString &interfaceName);
ToolCall toolkitTopologyCall(const QString &interfaceName);
ToolCall toolkitRatesCall(const QString &interfaceName);
ToolCall toolkitDevicePasswordCall(const QString &deviceHex);
// "-D" turns a device password into a device access key, "-M" a network password into a membership key.
ToolCall toolkitKeyDerivationCall(const QString &option, const QString &password, int timeoutMs);
ToolCall toolkitRemoteKeyCall(const QString &manager, const QString &interfaceName, const QString &address,
    const QString &nmk, const QString &dak);
ToolCall toolkitLocalKeyCall(const QString &manager, const QString &interfaceName, const QString &nmk);
ToolCall toolkitFactoryResetCall(
    const QString &manager, const QString &interfaceName, const QString &address, int timeoutMs);
ToolCall toolkitResetCall(const QString &manager, const QString &interfaceName, const QString &address);
ToolCall toolkitModpibCall(const QStringList &arguments, int timeoutMs);

// The words by which the toolkit confirms an adapter's answer.
extern const QString keySetConfirmation; // "Setting ..."
extern const QString factoryResetConfirmation; // "Restoring ..."
extern const QString resetConfirmation; // "Resetting ..."

// One toolkit call of a series, and the words that say it did its work.
struct ToolkitStep
{
    ToolCall call;
    QString confirmation;
};

// A flash as the toolkit's calls, each to run only once the one before it was clean, so that a failed
// upload is never committed and a failed write never reset: plctool writes and commits in one call
// (its last request, "Close Session", is answered only once the write is committed); amptool's "-N -P
// -F" would commit whatever its uploads left, so it uploads ("Write ... to scratch") and commits ("-F",
// "Flash device": "-FF" is for a blank flash only) in calls of their own. Then the reset ("Resetting ...").
QList<ToolkitStep> toolkitFlashSteps(const QString &manager, const QString &interfaceName, const QString &nvmPath,
    const QString &pibPath, const QString &address, int timeoutMs);

// Why a toolkit call did not do its work, or empty when the adapter confirmed it: the toolkit's own
// failure lines ("Read timeout or network error", "Failure (0x01): Device refused request", "Operation
// not permitted"), the call's fault, or, when nothing confirmed it, that the adapter did not confirm.
// The toolkit prints its request before any answer and never says "Error", so only `confirmation`
// counts as success, and only from a call that ended by itself, whole: one stopped at its time-out may
// have stopped anywhere, even after its last request line.
QString toolkitFailure(const ToolCall &call, const ToolResult &result, const QString &confirmation);

// Why a read of an adapter's identity gave none: toolkitFailure(), or that it printed no identity.
QString identityReadFailure(const ToolCall &call, const ToolResult &result);
// Whether a call that gave no identity heard nothing from the adapter: it ended by itself, printed no
// address, and complained of no answer ("Read timeout or network error") or of nothing; not of a
// socket, an interface or a file it could not use.
bool heardNoAnswer(const ToolResult &result);

// What a call printed that can be read: all of it when it ended by itself and whole; up to its last
// line break when it was stopped or cut, where its last line may have been cut short.
QString wholeLines(const ToolResult &result);

// The toolkit's own lines in an output: its requests, confirmations and failures ("pc0 <MAC> Reset
// Device"), and its programs' complaints ("plctool: ..."); not its dumps.
QString toolkitWords(const QString &output, const QString &interfaceName);

// Whether the toolkit was refused the raw socket it needs.
bool lacksRawSocketPrivilege(const QString &output);

// The addresses of the remote stations in "plcstat -t" ("REM STA 002 0A:50:4C:00:20:03 ..."); only
// whole addresses.
QStringList remoteStations(const QString &topologyOutput);

// "plcrate" lines ("eth0 LOCAL REMOTE TX 096 mbps Primary") with their rates unpadded ("96"), as the
// capture-interface tools print them.
QString unpaddedRateLines(const QString &ratesOutput);

// A key as the toolkit prints it (32 hex digits) in the colon form of the parameter dumps; empty for
// anything else.
QString colonKey(const QString &bareKey);

// The capture-device list of this path: one line per interface with a hardware address, its name in
// the number's place ("eth0 02:00:00:00:00:01").
QString interfaceListText(const QList<PlatformInterface> &interfaces);
// The name of the interface with `address` (any letter case), or empty.
QString interfaceNameOf(const QList<PlatformInterface> &interfaces, const QString &address);

// What the Broadcom tool's discovery prints when it finds nothing: there is no Broadcom tool here.
extern const QString broadcomNodesNotFound;

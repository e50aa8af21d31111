#pragma once

#include "discovery/Device.h"
#include "tools/ToolCall.h"

#include <QList>
#include <QString>
#include <QStringList>

// Debian's open toolkit for Qualcomm Atheros adapters (plc-utils): its calls, and the readings of what
// it prints. The toolkit names an interface by its name ("eth0"), not by a capture number.

// The toolkit's programs, by the names they are installed under. Every call names them through here.
namespace ToolkitProgram {
// The managers of the two families of adapters: "plc" chips and the older "amp" ones.
inline const QString plctool = QStringLiteral("plctool");
inline const QString amptool = QStringLiteral("amptool");
inline const QString plcstat = QStringLiteral("plcstat");
inline const QString plcrate = QStringLiteral("plcrate");
inline const QString mac2pw = QStringLiteral("mac2pw");
inline const QString hpavkey = QStringLiteral("hpavkey");
inline const QString modpib = QStringLiteral("modpib");
} // namespace ToolkitProgram

// The toolkit program that manages adapters of `chipFamily`: amptool for "qca amp", plctool otherwise.
QString toolkitManagerOf(const QString &chipFamily);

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
// modpib OPTION VALUE PIB: "-M" an address, "-D" an access key, "-N" a network key (keys kept out of the log).
ToolCall toolkitParameterCall(const QString &option, const QString &value, const QString &pibPath, int timeoutMs);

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

// Reads "plcrate" lines ("eth0 LOCAL REMOTE TX 096 mbps Primary") into the `rate` of the devices whose
// address stands in the second or third field, as decimal text without padding ("96"); a device keeps
// the largest rate of the lines that name it. Lines without a number in the fifth field are skipped.
void applyToolkitRates(DeviceList &devices, const QString &ratesOutput);

// Every form a key may be echoed in: as given, without colons, and with them.
QStringList keyForms(const QString &key);

// A key as the toolkit prints it (32 hex digits) in the colon form of the parameter dumps; empty for
// anything else.
QString colonKey(const QString &bareKey);

#include "security/SimpleConnect.h"

#include "security/KeyCalls.h"
#include "tools/CallFault.h"
#include "tools/ToolRunner.h"

namespace {

// A call that did not end by itself, whole, ends the operation: a tool or adapter in that state would
// only cost every further attempt its whole time-out.
bool endsPairing(const ToolResult &result)
{
    return callFault(result) != CallFault::None;
}

} // namespace

QString simpleConnect(ToolRunner &runner, const QString &interfaceAddress, const QString &deviceAddress)
{
    const ToolCall newKey = newPairingKeyCall(interfaceAddress, deviceAddress);
    const ToolResult keyResult = runner.run(newKey);
    // Its words are not judged and never shown, only its fault.
    if (endsPairing(keyResult))
        return callFaultLine(newKey, keyResult);

    const ToolCall start = startPairingCall(interfaceAddress, deviceAddress);
    QString words;
    for (int attempt = 0; attempt < pairingAttempts; ++attempt) {
        const ToolResult result = runner.run(start);
        words = callReport(start, result);
        if (endsPairing(result) || callSucceeded(result, pairingStarted))
            break;
    }
    // An empty report would leave the user guessing whether anything ran.
    if (words.trimmed().isEmpty())
        return printedNothingLine(start);
    return words;
}

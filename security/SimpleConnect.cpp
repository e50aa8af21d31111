#include "security/SimpleConnect.h"

#include "security/KeyCalls.h"
#include "tools/ToolRunner.h"

QString simpleConnect(ToolRunner &runner, const QString &interfaceAddress, const QString &deviceAddress)
{
    const ToolCall newKey = newPairingKeyCall(interfaceAddress, deviceAddress);
    const ToolResult keyResult = runner.run(newKey);
    if (!keyResult.started())
        return notStartedLine(newKey);

    const ToolCall start = startPairingCall(interfaceAddress, deviceAddress);
    QString words;
    for (int attempt = 0; attempt < pairingAttempts; ++attempt) {
        const ToolResult result = runner.run(start);
        // Without the tool, further attempts would only say the same.
        if (!result.started())
            return notStartedLine(start);
        words = shownOutput(start, result);
        if (pairingStarted(result.output))
            break;
    }
    return words;
}

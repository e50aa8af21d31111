#include "security/SimpleConnect.h"

#include "backend/AdapterBackend.h"

QString simpleConnect(AdapterBackend &backend, const HostInterface &linked, const Device &device)
{
    const AdapterReply newKey = backend.newPairingKey(linked, device);
    // Its words are never shown, only why it was not made.
    if (!newKey.confirmed())
        return newKey.line.isEmpty() ? newKey.report : newKey.line;

    AdapterReply attempt;
    for (int tries = 0; tries < pairingAttempts; ++tries) {
        attempt = backend.startPairing(linked, device);
        // A call that did not end by itself, whole, ends the operation: a tool or adapter in that state
        // would only cost every further attempt its whole time-out.
        if (attempt.confirmed() || attempt.status == AdapterReply::Status::Faulted)
            break;
    }
    // An empty report would leave the user guessing whether anything ran.
    if (attempt.report.trimmed().isEmpty())
        return attempt.line;
    return attempt.report;
}

/*
 * Starts one adapter's key through the backend and waits for the reply. A confirmed reply is a
 * success; NotAsked reports the failed device-password derivation; anything else gives the
 * backend's report.
 */
#include "security/KeyChange.h"

#include "backend/AdapterBackend.h"
#include "base/Texts.h"

Outcome changeNetworkKey(
    AdapterBackend &backend, const Device &device, const HostInterface &linked, const QString &networkPassword)
{
    const AdapterReply reply = backend.startNetworkKey(linked, device, networkPassword)->finish();
    if (reply.confirmed())
        return successOutcome();
    if (reply.status == AdapterReply::Status::NotAsked)
        return errorOutcome(Texts::tr("The device password could not be derived: %1").arg(reply.line));
    return errorOutcome(reply.report);
}

/*
 * Turns the result of a firmware write into the steps that follow it, as an AfterFirmwareWrite the
 * caller carries out in order. Stopped, failed and wrong-region writes return at once with only an
 * outcome. A written image sets either an outcome or the reset fields, and for Broadcom adapters
 * also a new record.
 */
#include "maintenance/AfterFirmwareWrite.h"

#include "base/Texts.h"
#include "maintenance/FirmwareRules.h"
#include "maintenance/FirmwareUpgrade.h"

AfterFirmwareWrite afterFirmwareWrite(const FirmwareJob &job, const FirmwareWrite &write)
{
    AfterFirmwareWrite after;
    switch (write.kind) {
    case FirmwareWrite::Stopped:
    case FirmwareWrite::WriteFailed:
        after.outcome = reportOutcome(false, write.report);
        return after;
    case FirmwareWrite::WrongRegion:
        after.outcome = boxOutcome(false, Texts::tr("Use the wrong region!"));
        return after;
    case FirmwareWrite::Written:
        break;
    }

    const bool broadcom = isBroadcom(job.device);
    if (job.keepConfiguration) {
        if (write.identificationNotRestored.isEmpty())
            after.outcome = successOutcome();
        else
            after.outcome = reportOutcome(false,
                Texts::tr("The firmware was written, but the adapter's identification was not restored:\n%1")
                    .arg(write.identificationNotRestored));
    } else {
        after.clearStoredName = broadcom;
        // Broadcom adapters are reset at once; any other adapter first waits the time
        // restartWaitMs gives for this device.
        after.restartWaitMs = broadcom ? 0 : restartWaitMs(job.device);
        after.factoryReset = true;
    }
    if (broadcom) {
        Device updated = job.device;
        // Without a newly read identification the record keeps the old hfid but is still set, so
        // the tile is refreshed anyway.
        if (write.newHfid)
            updated.hfid = *write.newHfid;
        after.newRecord = updated;
    }
    return after;
}

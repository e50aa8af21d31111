#pragma once

#include "base/Outcome.h"
#include "discovery/Device.h"

#include <optional>

struct FirmwareJob;
struct FirmwareWrite;

// What follows a firmware upgrade once its tools have run, in this order: the outcome is shown at once;
// or else the stored name is forgotten, the adapter's restart waited for and the adapter reset to
// factory settings, whose outcome is shown instead. Last the tile and the dialog show the new record.
struct AfterFirmwareWrite
{
    std::optional<Outcome> outcome; // none when a factory reset follows
    bool clearStoredName = false; // the user's name was given to the old firmware's identification
    int restartWaitMs = 0;
    bool factoryReset = false;
    std::optional<Device> newRecord; // what the adapter's tile shows from now on; none when unchanged
};

// A write that stopped or failed shows its report, an image of the wrong region a box. A written image
// with the configuration kept shows the success box, or why the identification was not restored. Without
// the configuration the adapter is reset: a Broadcom one at once, its stored name forgotten since it
// named the old firmware; a Qualcomm Atheros one once it has restarted. A written Broadcom adapter shows
// the identification it reports now.
AfterFirmwareWrite afterFirmwareWrite(const FirmwareJob &job, const FirmwareWrite &write);

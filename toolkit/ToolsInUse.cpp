/*
 * Combines the chosen tool source with whether the build carries the simulator.
 */
#include "toolkit/ToolsInUse.h"

#include "toolkit/ToolChoice.h"
#include "tools/Staging.h"

bool simulatorServes()
{
    return toolSourceInUse() == ToolSource::Bundled && carriesSimulator();
}

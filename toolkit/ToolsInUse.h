#pragma once

// True when the project's simulator answers the program's tool calls: the tools the program carries
// serve them, and the build carries the simulator in place of the chip makers' programs. The adapters
// the program then shows are the simulator's demo network, not real ones.
bool simulatorServes();

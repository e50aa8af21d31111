#pragma once

// How long a call may take, by what it does, whichever tools serve it: named once, so that the chip
// makers' path and the toolkit's give an adapter the same time for the same request.
namespace TimeOut {
// A request to adapters: a scan's read, a key, a reset, an identification, the priorities' read.
constexpr int adapterRequestMs = 30000;
// A computation on the PC alone: a device password or key derived, a field of a parameter file written.
constexpr int localStepMs = 3000;
// Writing the priorities, which the adapter stores before it answers.
constexpr int priorityWriteMs = 60000;
// Writing firmware into an adapter's flash, and the reads of the network around it.
constexpr int firmwareWriteMs = 180000;
// Unpacking a firmware archive.
constexpr int extractMs = 30000;
} // namespace TimeOut

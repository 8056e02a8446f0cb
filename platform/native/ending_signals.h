// What a signal that ends the program leaves behind: nothing of System V shared memory.
#pragma once

namespace native {

// From the start on: an ending signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) that would end the program
// first removes the System V shared memory the process made and has not marked for removal yet.
void RemoveSegmentsOnEndingSignals();

} // namespace native

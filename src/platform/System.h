#pragma once

namespace orvalis {

// The cores this process may run on (affinity masks, taskset and cgroups narrow them), at
// least one.
unsigned UsableCores();

// True when standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

// The id of this process, for names of temporary files.
unsigned long ProcessId();

} // namespace orvalis

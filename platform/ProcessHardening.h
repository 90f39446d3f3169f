#pragma once

namespace qn {

// Keeps this process's memory, and the keys in it, to itself: the process is
// made non-dumpable (the kernel writes no core file of it, and no process of
// the same user may attach to it or read /proc/<pid>/mem), and its core file
// size limit is set to 0, which its children inherit. Run first thing in
// main, before any key exists. Raises qn::Exception naming the call that
// failed and the system's error text.
void HardenProcess();

} // namespace qn

#pragma once
// The process groups of the programs lvtool runs as filters (a formatter with the
// programs it starts in turn). When lvtool ends early, by a signal or with the heap
// run dry, they must end too: nothing else would stop a formatter caught in a loop.

#include <sys/types.h>

namespace lv::tool {

// Notes a running group; a group is its leader's process id.
void childGroupNote(pid_t group);
// The group has ended or been ended by its runner.
void childGroupDone(pid_t group);
// Kills every noted group. Async-signal-safe, allocating nothing.
void childGroupsKillNow();

}  // namespace lv::tool

#pragma once
// The temporary copy lvtool writes beside a file before renaming it over that
// file (NAME.lvtool-XXXXXX): one at a time in each thread, and never left behind
// by a run that a signal ends.

#include <ctime>
#include <string>

namespace lv::tool {

// From the start of lvtool on: SIGTERM, SIGINT and SIGHUP (where not ignored)
// remove the copy being written, kill the filters still running (ChildGroups.h)
// and then end the run as the signal does;
// SIGXFSZ is ignored, so that a write beyond the file size limit fails with
// "File too large" and the file is left as it was.
void tempCleanupOnSignals();

// Removes the copies being written, if any, allocating nothing: for an end that
// cannot unwind (a signal, the heap run dry).
void tempRemoveNow();

// The same for the heap running dry while other threads write on: waits for a
// copy being created to be noted, and lets no thread create another after it.
void tempRemoveAndStop();

// The mark of lvtool's copies, between the file's name and six random characters.
inline constexpr const char* kTempMark = ".lvtool-";

// Creates path's temporary copy (PATH + mark + six random characters), open for
// writing, and notes it for removal; its name in temp. -1 with errno set when it
// cannot be created. A thread writes one copy at a time; while 64 threads write
// theirs, another waits for one to be done.
int tempCreate(const std::string& path, std::string& temp, const std::string& mark = kTempMark);

// The thread's copy is gone (renamed over its file, or removed).
void tempDone();

// Removes the copies of path (with kTempMark) left by runs that were killed
// outright (SIGKILL, a power cut) and were last written before `before`. Only call while holding
// the file's lock, when no other run can be writing one.
void tempRemoveStale(const std::string& path, timespec before);

}  // namespace lv::tool

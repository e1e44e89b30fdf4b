#pragma once
// Files a run marks with its process id in their name (an answer, a copy being
// written), which a run that was killed leaves behind: the next run removes them.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace lv {

// The process that wrote a file of that name, or 0 when the name is not of one.
using WriterOfName = std::function<pid_t(std::string_view name)>;

// Removes the regular files of folder that this user owns and whose writer no longer
// runs. A process of another user counts as running.
void removeFilesOfEndedRuns(const std::string& folder, const WriterOfName& writerOf);

}  // namespace lv

#pragma once
// Running a program as a filter: input written to its standard input, its
// standard output and error read back, while it runs, within a time limit.
// Safe to call from several threads at once (no descriptor leaks into another
// thread's child).

#include <string>
#include <string_view>
#include <vector>

namespace lv::import::man {

struct FilterRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string output;
    std::string errors;
};

// argv[0] is the program's path. The child's environment is env (NAME=VALUE
// entries) and, of this process's, PATH, TMPDIR and GROFF_* only. False with a reason when
// the program cannot be started, outruns `timeoutMs` (it is killed) or writes
// more output than a page can have.
bool runFilter(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::string_view input, int timeoutMs, FilterRun& out, std::string& reason);

}  // namespace lv::import::man

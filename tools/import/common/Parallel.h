#pragma once
// Many imports at once: a fixed number of worker threads take the next job
// until none is left, and a progress line on a terminal says how far they are.

#include <cstddef>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>

namespace lv::import {

// "importing 12/25 coreutils", rewritten in place on a terminal (nothing
// elsewhere), cleared by finish(). Thread-safe.
class Progress {
public:
    Progress(std::ostream& out, bool terminal, std::string verb, std::size_t total);
    ~Progress() { finish(); }

    void done(const std::string& name);
    // A message of its own line, above the progress line.
    void message(const std::string& line);
    void finish();

private:
    std::ostream& out_;
    bool terminal_;
    std::string verb_;
    std::size_t total_;
    std::size_t done_ = 0;
    bool shown_ = false;
    std::mutex mutex_;
};

// Whether standard error is a terminal (the progress line goes there).
bool stderrIsTerminal();

// The worker count: LVTOOL_JOBS when set, else the processors this process may use.
unsigned defaultJobs();

// Runs job(0) .. job(count - 1) on up to `jobs` threads and waits for all;
// on fewer, down to the calling thread alone, when no more can be started. A
// job must not throw.
void runParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& job);

}  // namespace lv::import

/*
 * Runs numbered jobs on a pool of threads and shows their progress on one line. The workers, the
 * calling thread among them, draw indexes from a shared atomic counter until it passes the count,
 * and runParallel then joins the pool. Progress guards its count, its output and the state of its
 * line with one mutex, so workers may report at the same time.
 */
#include "tools/import/common/Parallel.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tools/common/MessageText.h"

namespace lv::import {

namespace {
// Back to the start of the line and the line erased (CR, then CSI K): the
// progress line is rewritten where it stands.
constexpr const char* kRewriteLine = "\r\x1b[K";
}  // namespace

Progress::Progress(std::ostream& out, bool terminal, std::string verb, std::size_t total)
    : out_(out), terminal_(terminal), verb_(std::move(verb)), total_(total) {}

void Progress::done(const std::string& name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (!terminal_) return;
    out_ << kRewriteLine << verb_ << ' ' << done_ << '/' << total_ << ' '
         << tool::escapeControls(name) << std::flush;
    shown_ = true;
}

void Progress::message(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (shown_) out_ << kRewriteLine;
    out_ << line << '\n';
    shown_ = false;
    // The line is drawn again without a name, and only while work is left: "importing 12/25" comes
    // back, 25/25 does not.
    if (terminal_ && done_ > 0 && done_ < total_) {
        out_ << verb_ << ' ' << done_ << '/' << total_ << std::flush;
        shown_ = true;
    }
}

void Progress::finish() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (shown_) out_ << kRewriteLine << std::flush;
    shown_ = false;
}

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

unsigned defaultJobs() {
    // Text that is no number reads as 0 and, like a value above 256, falls through to the
    // processor count.
    if (const char* env = std::getenv("LVTOOL_JOBS")) {
        const long n = std::strtol(env, nullptr, 10);
        if (n >= 1 && n <= 256) return static_cast<unsigned>(n);
    }
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    // hardware_concurrency() may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

void runParallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next++) < count;) job(i);
    };
    // No more threads than jobs. The caller is one of them, so the loop starts at 1: 8 threads
    // asked for 3 jobs start 2 more.
    const std::size_t threads = std::min<std::size_t>(std::max(1u, jobs), count);
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (std::size_t t = 1; t < threads; ++t) {
        // Short of memory or of processes for another thread, the jobs run on
        // the threads there are: this one at least.
        try {
            pool.emplace_back(worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    worker();
    for (auto& t : pool) t.join();
}

}  // namespace lv::import

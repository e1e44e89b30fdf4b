#include "tools/common/TempFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "tools/common/ChildGroups.h"
#include "tools/common/FileIo.h"

namespace lv::tool {
namespace {

constexpr std::size_t kTempRandom = 6;  // mkstemp's XXXXXX
constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The copies being written, one a thread (imports write side by side). Read by
// the signal handler: a slot's name is whole whenever it is noted.
struct NotedCopy {
    std::array<char, 8192> name{};
    std::atomic<bool> noted{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
constexpr std::size_t kCopySlots = 64;
std::array<NotedCopy, kCopySlots> copies;

// Which slots belong to a thread; a thread past the last free one waits.
std::mutex slotsMutex;
std::condition_variable slotFreed;
std::array<bool, kCopySlots> slotTaken{};  // under slotsMutex
thread_local std::size_t mySlot = kCopySlots;

// Held shared from a copy's creation until it is noted; taken for good when the
// run ends out of memory, so that no thread creates a copy that would be left.
std::shared_mutex creating;

std::size_t slotTake() {
    std::unique_lock<std::mutex> lock(slotsMutex);
    for (;;) {
        for (std::size_t i = 0; i < kCopySlots; ++i) {
            if (!slotTaken[i]) {
                slotTaken[i] = true;
                return i;
            }
        }
        slotFreed.wait(lock);
    }
}

void slotGiveBack(std::size_t slot) {
    {
        const std::lock_guard<std::mutex> lock(slotsMutex);
        slotTaken[slot] = false;
    }
    slotFreed.notify_one();
}

void removeTempAndEnd(int sig) {
    tempRemoveNow();
    childGroupsKillNow();
    // The handler was reset to the default on entry: the signal, raised again,
    // ends the run as it would have, once this handler returns.
    std::raise(sig);
}

// Signals that would clean up stay blocked while the name is noted or dropped.
class CleanupSignalsBlocked {
public:
    CleanupSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kCleanupSignals) sigaddset(&set, sig);
        ::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~CleanupSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

bool isTempName(const std::string& name, const std::string& base) {
    const std::string_view mark = kTempMark;
    const std::size_t prefix = base.size() + mark.size();
    if (name.size() != prefix + kTempRandom || name.compare(0, base.size(), base) != 0 ||
        name.compare(base.size(), mark.size(), mark) != 0)
        return false;
    for (std::size_t i = prefix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool earlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

}  // namespace

void tempRemoveNow() {
    for (NotedCopy& c : copies) {
        if (c.noted.exchange(false, std::memory_order_acquire)) ::unlink(c.name.data());
    }
}

void tempRemoveAndStop() {
    creating.lock();
    tempRemoveNow();
}

void tempCleanupOnSignals() {
    struct sigaction act {};
    act.sa_handler = removeTempAndEnd;
    act.sa_flags = SA_RESETHAND;
    sigemptyset(&act.sa_mask);
    for (int sig : kCleanupSignals) sigaddset(&act.sa_mask, sig);
    for (int sig : kCleanupSignals) {
        struct sigaction was {};
        // A run started with a signal ignored (nohup, a background job) keeps ignoring it.
        if (::sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &act, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

int tempCreate(const std::string& path, std::string& temp, const std::string& mark) {
    temp = path + mark + std::string(kTempRandom, 'X');
    if (temp.size() >= copies[0].name.size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (mySlot == kCopySlots) mySlot = slotTake();
    NotedCopy& c = copies[mySlot];
    const CleanupSignalsBlocked blocked;
    int fd = -1;
    {
        const std::shared_lock<std::shared_mutex> lock(creating);
        fd = ::mkstemp(temp.data());
        if (fd >= 0) {
            std::memcpy(c.name.data(), temp.c_str(), temp.size() + 1);
            c.noted.store(true, std::memory_order_release);
        }
    }
    if (fd < 0) {
        const int error = errno;
        tempDone();
        errno = error;
    }
    return fd;
}

void tempDone() {
    if (mySlot == kCopySlots) return;
    {
        const CleanupSignalsBlocked blocked;
        copies[mySlot].noted.store(false, std::memory_order_release);
    }
    slotGiveBack(mySlot);
    mySlot = kCopySlots;
}

void tempRemoveStale(const std::string& path, timespec before) {
    const auto slash = path.rfind('/');
    const std::string dir = folderOf(path);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!isTempName(name, base)) continue;
        const std::string full = dir + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && earlier(st.st_mtim, before))
            ::unlink(full.c_str());
    }
    ::closedir(d);
}

}  // namespace lv::tool

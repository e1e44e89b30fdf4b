#include "tools/common/TempFile.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/common/ChildGroups.h"

namespace lv::tool {
namespace {

constexpr std::size_t kTempRandom = 6;  // mkstemp's XXXXXX
constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Read by the signal handler: a name that is whole whenever tempNoted is set.
std::array<char, 8192> tempName{};
volatile std::sig_atomic_t tempNoted = 0;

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
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool earlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

}  // namespace

void tempRemoveNow() {
    if (tempNoted) ::unlink(tempName.data());
    tempNoted = 0;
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
    if (temp.size() >= tempName.size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const CleanupSignalsBlocked blocked;
    const int fd = ::mkstemp(temp.data());
    if (fd >= 0) {
        std::memcpy(tempName.data(), temp.c_str(), temp.size() + 1);
        tempNoted = 1;
    }
    return fd;
}

void tempDone() {
    const CleanupSignalsBlocked blocked;
    tempNoted = 0;
}

void tempRemoveStale(const std::string& path, timespec before) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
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

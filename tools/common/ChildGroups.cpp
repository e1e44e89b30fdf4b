#include "tools/common/ChildGroups.h"

#include <signal.h>

#include <array>
#include <atomic>

namespace lv::tool {
namespace {

// One slot per filter running at once; lvtool runs at most 256 workers.
std::array<std::atomic<pid_t>, 256> groups{};

}  // namespace

void childGroupNote(pid_t group) {
    for (auto& slot : groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) return;
    }
}

void childGroupDone(pid_t group) {
    for (auto& slot : groups) {
        pid_t noted = group;
        if (slot.compare_exchange_strong(noted, 0)) return;
    }
}

void childGroupsKillNow() {
    for (auto& slot : groups) {
        if (const pid_t group = slot.load(); group > 0) ::kill(-group, SIGKILL);
    }
}

}  // namespace lv::tool

#include "tools/import/internal/SystemLibrary.h"

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "library/HelpFolders.h"
#include "tools/common/FileLock.h"
#include "tools/common/MessageText.h"
#include "tools/import/common/FolderListing.h"
#include "tools/import/common/Library.h"
#include "tools/import/info/InfoImport.h"
#include "tools/import/man/ManImport.h"

namespace lv::import {
namespace {

constexpr const char* kCommand = "lvtool import --system";
constexpr const char* kUsage = "usage: lvtool import --system [--root DIR]\n";

// The lowest priority for the processor and, where the kernel has it, the idle
// class for the disk: the import never slows what the machine is doing.
void runAtLowPriority() {
    (void)::setpriority(PRIO_PROCESS, 0, 19);
#ifdef SYS_ioprio_set
    constexpr int kWhoProcess = 1, kClassIdle = 3, kClassShift = 13;
    (void)::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassIdle << kClassShift);
#endif
}

// Run as root on a library another user owns (man-db's user man, as the
// package sets it up), the import runs as that user: formatting pages then has
// no more rights than writing the library needs.
bool becomeLibraryOwner(const std::string& library, std::string& reason) {
    struct stat st {};
    if (::geteuid() != 0 || ::stat(library.c_str(), &st) != 0 || st.st_uid == 0) return true;
    const passwd* user = ::getpwuid(st.st_uid);
    const bool groups =
        user ? ::initgroups(user->pw_name, st.st_gid) == 0 : ::setgroups(0, nullptr) == 0;
    if (!groups || ::setgid(st.st_gid) != 0 || ::setuid(st.st_uid) != 0) {
        reason = "cannot become the owner of " + library + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The sections with a folder manN under the tree, in order: 1, 2, ... 8, n.
std::string sectionsUnder(const std::string& tree) {
    std::vector<std::string> sections;
    listFolder(tree, [&](std::string_view name, unsigned char) {
        if (name.size() > 3 && name.starts_with("man")) sections.emplace_back(name.substr(3));
    });
    std::sort(sections.begin(), sections.end());
    std::string list;
    for (const auto& s : sections) list += (list.empty() ? "" : ",") + s;
    return list;
}

// Under the library's lock.
bool removeWhatLostItsSources(const std::string& library, std::string& reason) {
    ImportStamps stamps(library);
    const auto gone = stamps.withSourcesGone();
    for (const auto& file : gone) {
        if (::unlink((library + '/' + file).c_str()) == 0 || errno == ENOENT) stamps.forget(file);
    }
    return gone.empty() || stamps.save(reason);
}

}  // namespace

int importSystemCommand(const std::vector<std::string>& words, std::ostream& out,
                        std::ostream& err) {
    std::string root;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--root" && i + 1 < words.size()) {
            root = words[++i];
        } else {
            err << kUsage;
            return 2;
        }
    }
    while (!root.empty() && root.back() == '/') root.pop_back();
    const std::string library = root + systemHelpFolder();
    const std::string infoTree = root + "/usr/share/info", manTree = root + "/usr/share/man";

    runAtLowPriority();
    std::string reason;
    if (!makeDirs(library, reason) || !becomeLibraryOwner(library, reason)) {
        err << kCommand << ": " << tool::escapeControls(reason) << '\n';
        return 1;
    }
    // What was made from documentation since removed goes first, so that the
    // imports below write a directory and an index without it.
    {
        tool::FileLock lock;
        if (!lockLibrary(library, lock, reason) || !removeWhatLostItsSources(library, reason)) {
            err << kCommand << ": " << tool::escapeControls(reason) << '\n';
            return 1;
        }
    }
    // The system's own folders, whatever the environment of the one who runs it says.
    ::setenv("INFOPATH", infoTree.c_str(), 1);
    ::setenv("MANPATH", manTree.c_str(), 1);
    const int info = info::importInfoCommand({"--all", "--into", library}, out, err);
    const std::string sections = sectionsUnder(manTree);
    const int pages = sections.empty()
                          ? 0
                          : man::importManCommand({"--all", sections, "--into", library}, out, err);
    return std::max(info, pages);
}

}  // namespace lv::import

/*
 * Writes library files through a marked copy that replaces the final name. Both public functions
 * go through writeCopy, which first clears the target's folder of copies left by ended runs, then
 * hands the bytes to fileWriteReplacing with this process's mark. Card files add an acceptance
 * step that scans the copy and reports the first problem found.
 */
#include "tools/import/common/CardFileOut.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "pc/EndedRuns.h"
#include "tools/common/FileIo.h"
#include "tools/inspect/Check.h"
#include "tools/inspect/Scan.h"

namespace lv::import {
namespace {

constexpr std::string_view kCopyMark = ".import-";

std::mutex sweptMutex;
std::set<std::string> sweptFolders;  // under sweptMutex

std::string copyMark() { return std::string(kCopyMark) + std::to_string(::getpid()) + '-'; }

// The process that wrote a copy: NAME.import-PID-SUFFIX (this version's random
// suffix, or the serial number of earlier ones), for the files imports write.
pid_t copyWriter(std::string_view name) {
    // The last mark counts, so a file name may itself contain the mark. For
    // "a.lvc.import-1234-Xy9" the result is 1234; 0 means the name is not such a copy.
    const auto mark = name.rfind(kCopyMark);
    if (mark == std::string_view::npos) return 0;
    const std::string_view file = name.substr(0, mark);
    if (!file.ends_with(".lvc") && file != ".import-stamps" && !file.starts_with(".dir-")) return 0;
    const std::string_view rest = name.substr(mark + kCopyMark.size());
    const auto dash = rest.find('-');
    // At most nine digits, so the largest number, 999999999, cannot overflow a 32-bit pid_t below.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == rest.size())
        return 0;
    pid_t pid = 0;
    for (const char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : rest.substr(dash + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
    }
    return pid;
}

// Copies left in the folder by imports that no longer run, once a run.
void sweepDeadCopies(const std::string& path) {
    const std::string folder = tool::folderOf(path);
    {
        const std::lock_guard<std::mutex> lock(sweptMutex);
        // The lock covers only the set, so a slow sweep does not hold up threads writing
        // elsewhere.
        if (!sweptFolders.insert(folder).second) return;
    }
    removeFilesOfEndedRuns(folder, copyWriter);
}

bool writeCopy(const std::string& path, std::string_view bytes, std::string& reason,
               std::function<bool(const std::string&, std::string&)> accept) {
    sweepDeadCopies(path);
    return tool::fileWriteReplacing(path, bytes.data(), bytes.size(), reason,
                                    {copyMark(), std::move(accept)});
}

}  // namespace

bool writeCheckedCardFile(const std::string& path, std::vector<std::uint8_t> image,
                          std::string& reason) {
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    return writeCopy(path, bytes, reason, [&image](const std::string& copy, std::string& why) {
        // Swapping frees the memory, which clear() need not do. From here on bytes dangles, so
        // this must run only after the copy is written.
        std::vector<std::uint8_t>().swap(image);  // written: the check holds the file's parts
        const auto problems = tool::checkScan(tool::scanCardFile(copy));
        if (problems.empty()) return true;
        why = "the written file fails the check: " + problems.front().where + ": " +
              problems.front().what;
        return false;
    });
}

bool writeImportFile(const std::string& path, std::string_view text, std::string& reason) {
    return writeCopy(path, text, reason, {});
}

}  // namespace lv::import

#include "tools/import/common/Library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "library/HelpFolders.h"
#include "tools/common/FileIo.h"
#include "tools/import/common/CardFileOut.h"

namespace lv::import {
namespace {

bool isDir(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool keptInName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("._+-:@~").find(c) != std::string_view::npos;
}

void appendEscaped(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    out += {'%', kHex[byte >> 4], kHex[byte & 15]};
}

}  // namespace

std::string cardFileBase(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (keptInName(c)) out += c;
        else appendEscaped(out, c);
    }
    if (out == "dir") out = "%64ir";
    return out;
}

std::string libraryDir(const std::string& into, std::string& reason) {
    if (!into.empty()) return into;
    // The folder lv looks in after LVPATH, so that `lv NAME` finds what was imported.
    std::string dir = userHelpFolder();
    if (dir.empty()) reason = "neither XDG_DATA_HOME nor HOME is set; give --into DIR";
    return dir;
}

bool makeDirs(const std::string& dir, std::string& reason) {
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            reason = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!isDir(dir)) {
        reason = dir + " is not a folder";
        return false;
    }
    return true;
}

bool lockLibrary(const std::string& dir, tool::FileLock& lock, std::string& reason) {
    const std::string path = dir + "/.lock";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = "cannot lock the library: " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    if (lock.lock(path, reason)) return true;
    reason = "cannot lock the library: " + path + ": " + reason;
    return false;
}

namespace {

std::map<std::string, std::string> readStamps(const std::string& dir) {
    std::map<std::string, std::string> stamps;
    std::string text, reason;
    if (!tool::fileRead(dir + '/' + kImportStampsName, text, reason)) return stamps;  // a first run
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            stamps[unstampField(line.substr(0, tab))] = unstampField(line.substr(tab + 1));
        at = end + 1;
    }
    return stamps;
}

}  // namespace

ImportStamps::ImportStamps(std::string dir) : dir_(std::move(dir)), stamps_(readStamps(dir_)) {}

bool ImportStamps::unchanged(const std::string& cardFile, const std::string& stamp) const {
    const auto it = stamps_.find(cardFile);
    struct stat st{};
    return !stamp.empty() && it != stamps_.end() && it->second == stamp &&
           ::stat((dir_ + '/' + cardFile).c_str(), &st) == 0;
}

bool ImportStamps::upToDate(const std::string& cardFile, const std::string& importer,
                            const std::string& firstSource) const {
    const auto it = stamps_.find(cardFile);
    if (it == stamps_.end()) return false;
    const std::vector<std::string> sources = stampSources(it->second);
    return !sources.empty() && sources.front() == firstSource &&
           sourceStamp(sources, importer) == it->second;
}

void ImportStamps::record(const std::string& cardFile, const std::string& stamp) {
    stamps_[cardFile] = stamp;
    changes_[cardFile] = stamp;
}

void ImportStamps::forget(const std::string& cardFile) {
    if (stamps_.erase(cardFile)) changes_[cardFile].clear();
}

std::vector<std::string> ImportStamps::withSourcesGone() const {
    std::vector<std::string> gone;
    for (const auto& [file, stamp] : stamps_) {
        for (const std::string& source : stampSources(stamp)) {
            struct stat st{};
            if (::stat(source.c_str(), &st) != 0 && errno == ENOENT) {
                gone.push_back(file);
                break;
            }
        }
    }
    return gone;
}

bool ImportStamps::save(std::string& reason) const {
    if (changes_.empty()) return true;
    std::map<std::string, std::string> now = readStamps(dir_);
    for (const auto& [file, stamp] : changes_) {
        if (stamp.empty()) now.erase(file);
        else now[file] = stamp;
    }
    std::string text;
    for (const auto& [file, stamp] : now)
        text += stampField(file) + '\t' + stampField(stamp) + '\n';
    return writeImportFile(dir_ + '/' + kImportStampsName, text, reason);
}

}  // namespace lv::import

/*
 * Picks and makes the folder that imports write to, and tracks what each card file there was made
 * from. The record is split into views once; stampOf answers from this run's changes first and
 * from those views second, and the checks and forget go through it. record and forget touch only
 * memory until save merges the changes into the record on disk. The folder must exist before
 * lockLibrary can make its lock file there.
 */
#include "tools/import/common/Library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cardfile/Path.h"
#include "library/HelpFolders.h"
#include "tools/import/common/CardFileOut.h"

namespace lv::import {
namespace {

// Room for " PATH" and ":SIZE:SECONDS.NANOSECONDS:INODE" but the path.
constexpr std::size_t kSourceNumbersMax = 1 + 4 * 21;

bool isDir(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool keptInName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '+' || c == '-' || c == ':' || c == '@' || c == '~';
}

// The cast matters where plain char is signed: a byte from 128 up would shift to a negative index
// into kHex. A comma, 0x2C, becomes %2C.
void appendEscaped(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    out += {'%', kHex[byte >> 4], kHex[byte & 15]};
}

}  // namespace

std::string cardFileBase(std::string_view name) {
    // Room for ".lvc", which most callers add; most names are kept whole.
    std::string out;
    out.reserve(name.size() + std::string_view(kCardFileExt).size());
    const auto escaped = std::find_if_not(name.begin(), name.end(), keptInName);
    out.append(name.begin(), escaped);
    for (auto c = escaped; c != name.end(); ++c) {
        if (keptInName(*c)) out += *c;
        else appendEscaped(out, *c);
    }
    // No other name can come out as %64ir, since a '%' in the input has already become %25: the
    // name %64ir itself gives %2564ir.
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
    // Starting at 1 skips the leading slash of an absolute path: /a/b makes /a, then /a/b. The
    // last round, with at equal to the size, makes the whole path.
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            reason = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST is let through above even when a plain file has the name. An empty dir skips the loop
    // and fails here.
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

using StampLines = std::vector<std::pair<std::string_view, std::string_view>>;

// The lines of a record, each card file's name and stamp as written.
StampLines stampLines(std::string_view text) {
    StampLines lines;
    // The last line may lack its newline; end is then the text's size. A line without a tab is
    // dropped. The views point into text, which must outlive them.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const auto tab = line.find('\t');
        if (tab != std::string_view::npos)
            lines.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return lines;
}

std::string recordPath(const std::string& dir) { return dir + '/' + kImportStampsName; }

}  // namespace

// Without a record (a first run) every card file is new.
ImportStamps::ImportStamps(std::string dir)
    : dir_(std::move(dir)), record_(recordPath(dir_)), lines_(stampLines(record_.text())) {
    // Kept in the order of lines_, because stampOf uses the position byName_ finds as an index
    // into lines_.
    std::vector<std::string_view> names;
    names.reserve(lines_.size());
    for (const auto& line : lines_) names.push_back(line.first);
    byName_ = NameSet(std::move(names));
}

std::optional<std::string_view> ImportStamps::stampOf(const std::string& cardFile,
                                                      std::string& scratch) const {
    // An empty string here hides the stamp the old record still holds. The view returned points
    // into changes_, record_ or scratch, so it must be used before the one it came from changes.
    if (const auto change = changes_.find(cardFile); change != changes_.end()) {
        if (change->second.empty()) return std::nullopt;
        return change->second;
    }
    // A name is written as it is unless it holds a character the record escapes.
    const bool plain = std::none_of(cardFile.begin(), cardFile.end(), [](char c) {
        return c == '\\' || c == '\t' || c == '\n' || c == '\r';
    });
    const std::string escaped = plain ? std::string() : stampField(cardFile);
    const std::string_view name = plain ? std::string_view(cardFile) : escaped;
    const std::size_t at = byName_.find(name);
    if (at == NameSet::npos) return std::nullopt;
    const auto line = lines_.begin() + static_cast<std::ptrdiff_t>(at);
    if (line->second.find('\\') == std::string_view::npos) return line->second;
    scratch = unstampField(line->second);
    return scratch;
}

bool ImportStamps::unchanged(const std::string& cardFile, const std::string& stamp) const {
    std::string scratch;
    const auto recorded = stampOf(cardFile, scratch);
    struct stat st{};
    // An empty stamp never counts as a match, and the card file itself is looked for only once the
    // stamps agree.
    return !stamp.empty() && recorded && *recorded == stamp &&
           ::stat((dir_ + '/' + cardFile).c_str(), &st) == 0;
}

bool ImportStamps::upToDate(const std::string& cardFile, const std::string& importer,
                            const std::string& firstSource) const {
    struct stat st {};
    return ::stat(firstSource.c_str(), &st) == 0 && upToDate(cardFile, importer, firstSource, st);
}

bool ImportStamps::upToDate(const std::string& cardFile, const std::string& importer,
                            const std::string& firstSource, const struct stat& now) const {
    std::string scratch;
    const auto recorded = stampOf(cardFile, scratch);
    if (!recorded || !firstSource.starts_with('/')) return false;
    // The stamp of the first source alone, as it is now: all of the stamp of most.
    std::string first;
    first.reserve(importer.size() + firstSource.size() + kSourceNumbersMax);
    first += importer;
    appendSourcePiece(first, firstSource, now);
    if (*recorded == first) return true;
    // Sources after the first (the files a page includes): a stat each.
    if (recorded->size() <= first.size() || !recorded->starts_with(first) ||
        (*recorded)[first.size()] != ' ')
        return false;
    // Reached only when a blank follows the matched first piece, so a recorded inode 123 is not
    // taken for 12. The stamp is then built anew from the sources it names and must come out the
    // same.
    const std::vector<std::string> sources = stampSources(*recorded);
    return !sources.empty() && sources.front() == firstSource &&
           sourceStamp(sources, importer) == *recorded;
}

void ImportStamps::record(const std::string& cardFile, const std::string& stamp) {
    changes_[cardFile] = stamp;
}

void ImportStamps::forget(const std::string& cardFile) {
    std::string scratch;
    // Marks only a file that has a stamp, so forgetting an unknown one gives save nothing to
    // write.
    if (stampOf(cardFile, scratch)) changes_[cardFile].clear();
}

std::vector<std::string> ImportStamps::withSourcesGone() const {
    std::vector<std::string> gone;
    const auto check = [&](const std::string& file, std::string_view stamp) {
        for (const std::string& source : stampSources(stamp)) {
            struct stat st{};
            // Only ENOENT counts as gone; a source behind a denied folder, say, does not. One
            // missing source is enough, and the break keeps the file from being listed twice.
            if (::stat(source.c_str(), &st) != 0 && errno == ENOENT) {
                gone.push_back(file);
                break;
            }
        }
    };
    for (const auto& [name, stamp] : lines_) {
        const std::string file = unstampField(name);
        if (!changes_.count(file)) check(file, unstampField(stamp));
    }
    for (const auto& [file, stamp] : changes_)
        if (!stamp.empty()) check(file, stamp);
    std::sort(gone.begin(), gone.end());
    return gone;
}

bool ImportStamps::save(std::string& reason) const {
    if (changes_.empty()) return true;
    std::map<std::string, std::string> now;
    // Read again because record_ shows the record as it was when the run began, and another import
    // may have written its own lines since.
    const MappedFile record(recordPath(dir_));
    for (const auto& [name, stamp] : stampLines(record.text()))
        now.emplace(unstampField(name), unstampField(stamp));
    for (const auto& [file, stamp] : changes_) {
        if (stamp.empty()) now.erase(file);
        else now[file] = stamp;
    }
    std::string out;
    for (const auto& [file, stamp] : now) out += stampField(file) + '\t' + stampField(stamp) + '\n';
    return writeImportFile(recordPath(dir_), out, reason);
}

}  // namespace lv::import

/*
 * Finds the files of info manuals and derives manual names from their paths. infoPath yields the
 * folders, and findManual, listManuals and listDirFiles search them in that order, so an earlier
 * folder takes precedence. findSubfile and manualFiles instead start from a main file and look
 * beside it for the pieces of a split manual. The suffix helpers give them a common idea of what
 * is a manual, a subfile or a compressed form. Nothing is cached, so each call sees the folders as
 * they are then.
 */
#include "tools/import/info/InfoFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "tools/common/FileIo.h"
#include "tools/import/common/FolderListing.h"

namespace lv::import::info {
namespace {

// Plain pointers: a static that allocates would run before main could catch
// a failed allocation.
constexpr const char* kDefaultPath[] = {"/usr/share/info", "/usr/local/share/info"};

// The size test comes first, as the subtraction would wrap around for a string shorter than the
// ending.
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Takes off one ending at most and returns the string unchanged if it is not there.
std::string dropEnd(const std::string& s, const std::string& end) {
    return endsWith(s, end) ? s.substr(0, s.size() - end.size()) : s;
}

// find.info-2 and find.info-2.gz are parts of find.info.
bool isSubfile(const std::string& name) {
    // The digits must reach the end of the name and ".info" must stand right before the dash. So
    // "find.info-2" is a subfile, but "gcc-13.info" is not, because "13.info" is not a number.
    const std::string base = dropEnd(name, ".gz");
    const auto dash = base.rfind('-');
    return dash != std::string::npos && dash + 1 < base.size() &&
           base.find_first_not_of("0123456789", dash + 1) == std::string::npos &&
           endsWith(base.substr(0, dash), ".info");
}

}  // namespace

std::vector<std::string> infoPath() {
    const char* env = std::getenv("INFOPATH");
    // An INFOPATH that is set but empty counts as unset.
    if (!env || !*env) return {std::begin(kDefaultPath), std::end(kDefaultPath)};
    std::vector<std::string> out;
    const std::string path = env;
    std::size_t at = 0;
    for (;;) {
        const auto colon = path.find(':', at);
        const std::string part =
            path.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        // An empty part puts the defaults at its own place in the order: "/a::/b" gives /a, the
        // two default folders, then /b. A colon at the end adds them last, since the part after it
        // is still handled before the loop ends.
        if (part.empty()) out.insert(out.end(), std::begin(kDefaultPath), std::end(kDefaultPath));
        else out.push_back(part);
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    return out;
}

std::string findManual(const std::string& name, const std::vector<std::string>& folders) {
    for (const auto& folder : folders) {
        // All forms are tried in one folder before the next folder, so a compressed manual in an
        // earlier folder wins over a plain one in a later folder. The bare name also serves a name
        // given with its suffix, such as "find.info".
        for (const char* ext : {".info", ".info.gz", "", ".gz"}) {
            const std::string path = folder + '/' + name + ext;
            if (tool::isFile(path)) return path;
        }
    }
    return {};
}

std::string findSubfile(const std::string& mainFile, const std::string& name) {
    const auto nameSlash = name.rfind('/');
    // A folder in the table's name is dropped, since the subfile is looked for beside the main
    // file.
    const std::string base = nameSlash == std::string::npos ? name : name.substr(nameSlash + 1);
    for (const char* ext : {"", ".gz"}) {
        const std::string path = tool::besideFile(mainFile, base + ext);
        if (tool::isFile(path)) return path;
    }
    return {};
}

std::vector<std::string> manualFiles(const std::string& mainFile) {
    const auto slash = mainFile.rfind('/');
    const std::string folder = tool::folderOf(mainFile);
    const std::string base =
        dropEnd(slash == std::string::npos ? mainFile : mainFile.substr(slash + 1), ".gz");
    std::vector<std::pair<long, std::string>> parts;
    listFolder(folder, [&](std::string_view name, unsigned char) {
        const std::string n(name);
        const std::string stem = dropEnd(n, ".gz");
        // The stem must go on after the base and a dash: for "find.info" this takes "find.info-1"
        // but neither "find.info" itself nor "findutils.info-1".
        if (stem.size() > base.size() + 1 && stem.compare(0, base.size() + 1, base + "-") == 0 &&
            isSubfile(n))
            parts.push_back(
                {std::atol(stem.c_str() + base.size() + 1), tool::besideFile(mainFile, n)});
    });
    // Sorting by number puts part 10 after part 2, which sorting by name would not. For equal
    // numbers the path decides, so the result does not depend on the order in which the folder is
    // listed.
    std::sort(parts.begin(), parts.end());
    std::vector<std::string> out{mainFile};
    for (auto& p : parts) out.push_back(std::move(p.second));
    return out;
}

std::string manualName(const std::string& pathOrName) {
    const auto slash = pathOrName.rfind('/');
    std::string name = slash == std::string::npos ? pathOrName : pathOrName.substr(slash + 1);
    // ".gz" has to go first, since ".info" is at the end only after that.
    name = dropEnd(name, ".gz");
    return dropEnd(name, ".info");
}

std::vector<std::string> listManuals(const std::vector<std::string>& folders) {
    std::vector<std::string> out;
    std::set<std::string> names;
    for (const auto& folder : folders) {
        std::vector<std::string> files;
        if (!listFolder(folder, [&](std::string_view f, unsigned char) { files.emplace_back(f); }))
            continue;
        // Sorted, "find.info" comes before "find.info.gz", so the plain file is the one kept when
        // a folder has both.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            if (!(endsWith(f, ".info") || endsWith(f, ".info.gz")) || isSubfile(f)) continue;
            const std::string path = folder + '/' + f;
            // The file test comes before the insert, so that an entry failing it does not take the
            // name away from a later file.
            if (tool::isFile(path) && names.insert(manualName(f)).second) out.push_back(path);
        }
    }
    // The paths come from several folders, so they are sorted again by manual name. Names are
    // unique here, which leaves no ties.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return manualName(a) < manualName(b);
    });
    return out;
}

std::vector<std::string> listDirFiles(const std::vector<std::string>& folders) {
    std::vector<std::string> out;
    for (const auto& folder : folders) {
        for (const char* name : {"dir", "dir.gz"}) {
            if (tool::isFile(folder + '/' + name)) {
                out.push_back(folder + '/' + name);
                // A folder gives one file at most, and the plain "dir" wins over "dir.gz".
                break;
            }
        }
    }
    return out;
}

}  // namespace lv::import::info

#include "tools/import/man/internal/ManPages.h"

#include <dirent.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "tools/common/FileIo.h"
#include "tools/import/common/Library.h"

namespace lv::import::man {
namespace {

// The suffixes of compressed pages that can be read (zlib reads gzip), in the
// order of a sorted listing: of "ls.1" and "ls.1.gz" the first is taken.
constexpr std::string_view kSuffixes[] = {"", ".Z", ".gz", ".z"};

struct Entry {
    std::string name;
    unsigned char type;  // DT_REG, DT_LNK... as readdir gives it
};

std::vector<Entry> listDir(const std::string& dir) {
    std::vector<Entry> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string_view n = e->d_name;
            if (n != "." && n != "..") out.push_back({std::string(n), e->d_type});
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

// A regular file, or a link to one; the listing says which without a stat
// for all but links.
bool listedFile(const std::string& path, unsigned char type) {
    if (type == DT_REG) return true;
    return (type == DT_LNK || type == DT_UNKNOWN) && tool::isFile(path);
}

// "ls.1.gz" -> name "ls", ext "1". False for a file that is no page of folder
// manS (its section must begin with S's first character).
bool pageFileName(std::string file, const std::string& section, std::string& name,
                  std::string& ext) {
    for (const auto suffix : kSuffixes) {
        if (!suffix.empty() && file.size() > suffix.size() && file.ends_with(suffix)) {
            file.resize(file.size() - suffix.size());
            break;
        }
    }
    const auto dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == file.size()) return false;
    if (file[dot + 1] != section[0]) return false;
    name = file.substr(0, dot);
    ext = file.substr(dot + 1);
    return true;
}

bool isSectionFolder(const std::string& folder) {
    return folder.size() >= 4 && folder.compare(0, 3, "man") == 0;
}

// A name or section that could only be a path of its own is no page.
bool plainWord(std::string_view s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
           s.find('\0') == std::string_view::npos;
}

}  // namespace

std::vector<std::string> manPath(const char* manpathEnv) {
    const std::vector<std::string> defaults = {"/usr/local/share/man", "/usr/share/man"};
    if (!manpathEnv || !*manpathEnv) return defaults;
    std::vector<std::string> out;
    const std::string_view all = manpathEnv;
    std::size_t at = 0;
    for (;;) {
        const auto colon = all.find(':', at);
        const std::string part(
            all.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
        if (part.empty()) {
            out.insert(out.end(), defaults.begin(), defaults.end());
        } else {
            out.push_back(part);
        }
        if (colon == std::string_view::npos) break;
        at = colon + 1;
    }
    std::vector<std::string> unique;
    for (auto& p : out) {
        if (std::find(unique.begin(), unique.end(), p) == unique.end())
            unique.push_back(std::move(p));
    }
    return unique;
}

ManIndex::ManIndex(const std::vector<std::string>& roots,
                   const std::vector<std::string>& sections) {
    std::set<std::pair<std::string, std::string>> seen;  // name, ext
    for (const auto& root : roots) {
        for (const auto& folder : listDir(root)) {
            if (!isSectionFolder(folder.name)) continue;
            const std::string section = folder.name.substr(3);
            if (!sections.empty() &&
                std::find(sections.begin(), sections.end(), section) == sections.end())
                continue;
            const std::string dir = root + '/' + folder.name;
            for (const auto& file : listDir(dir)) {
                ManPage page;
                if (!pageFileName(file.name, section, page.name, page.ext)) continue;
                page.path = dir + '/' + file.name;
                if (!listedFile(page.path, file.type)) continue;  // a dangling link, a folder
                if (!seen.emplace(page.name, page.ext).second) continue;
                page.section = section;
                page.root = root;
                pages_.push_back(std::move(page));
            }
        }
    }
}

std::vector<const ManPage*> ManIndex::section(const std::string& s) const {
    std::vector<const ManPage*> out;
    for (const auto& p : pages_) {
        if (p.section == s) out.push_back(&p);
    }
    std::sort(out.begin(), out.end(), [](const ManPage* a, const ManPage* b) {
        return std::tie(a->name, a->ext) < std::tie(b->name, b->ext);
    });
    return out;
}

ManLookup::ManLookup(std::vector<std::string> roots) : roots_(std::move(roots)) {}

std::optional<ManPage> ManLookup::find(std::string_view name, std::string_view section) const {
    const std::string n(name), s(section);
    if (!plainWord(n) || (!s.empty() && !plainWord(s))) return std::nullopt;
    if (!s.empty()) {
        if (auto p = exact(n, s)) return p;
        return listed(n, s);
    }
    for (const char* order : kSectionOrder) {
        if (auto p = find(n, order)) return p;
    }
    return anySection(n);
}

std::optional<ManPage> ManLookup::exact(const std::string& name, const std::string& ext) const {
    // The folder of the section, and of its first character ("man3" for "3p").
    std::set<std::string> folders = {"man" + ext, "man" + ext.substr(0, 1)};
    for (const auto& root : roots_) {
        for (const auto& folder : folders) {
            for (const auto suffix : kSuffixes) {
                const std::string path =
                    root + '/' + folder + '/' + name + '.' + ext + std::string(suffix);
                if (tool::isFile(path)) return ManPage{name, ext, folder.substr(3), root, path};
            }
        }
    }
    return std::nullopt;
}

// A page whose file section begins with `section` ("1ssl" for "1"), else one in
// folder man`section` whatever its file says: what no name tried says.
std::optional<ManPage> ManLookup::listed(const std::string& name,
                                         const std::string& section) const {
    std::optional<ManPage> inFolder;
    for (const auto& root : roots_) {
        for (const auto& folder : entries(root)) {
            if (!isSectionFolder(folder) || folder[3] != section[0]) continue;
            const std::string dir = root + '/' + folder;
            const std::string folderSection = folder.substr(3);
            const auto& files = entries(dir);
            for (auto it = std::lower_bound(files.begin(), files.end(), name + '.');
                 it != files.end() && it->starts_with(name + '.'); ++it) {
                ManPage p{{}, {}, folderSection, root, dir + '/' + *it};
                if (!pageFileName(*it, folderSection, p.name, p.ext) || p.name != name ||
                    !tool::isFile(p.path))
                    continue;
                if (p.ext.starts_with(section)) return p;
                if (!inFolder && folderSection == section) inFolder = std::move(p);
            }
        }
    }
    return inFolder;
}

// A page of a section the order leaves out (man0p): the folders whose pages no
// section of the order can name.
std::optional<ManPage> ManLookup::anySection(const std::string& name) const {
    for (const auto& root : roots_) {
        for (const auto& folder : entries(root)) {
            if (!isSectionFolder(folder)) continue;
            const bool covered = std::any_of(std::begin(kSectionOrder), std::end(kSectionOrder),
                                             [&](const char* s) { return folder[3] == s[0]; });
            if (covered) continue;
            const std::string section = folder.substr(3);
            if (auto p = listed(name, section)) return p;
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& ManLookup::entries(const std::string& dir) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    auto [it, added] = listings_.try_emplace(dir);
    if (added) {
        for (auto& e : listDir(dir)) it->second.push_back(std::move(e.name));
    }
    return it->second;
}

std::string ManPage::base() const { return cardFileBase(name + '.' + ext); }

}  // namespace lv::import::man

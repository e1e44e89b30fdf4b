#include "tools/import/man/internal/ManPages.h"

#include <dirent.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "cardfile/Path.h"
#include "tools/common/FileIo.h"
#include "tools/import/common/Library.h"

namespace lv::import::man {
namespace {

// The suffixes of compressed pages that can be read (zlib reads gzip), in the
// order of a sorted listing: of "ls.1" and "ls.1.gz" the first is taken.
constexpr std::string_view kSuffixes[] = {"", ".Z", ".gz", ".z"};

// A regular file, or a link to one; the listing says which without a stat
// for all but links.
bool listedFile(const std::string& path, unsigned char type) {
    if (type == DT_REG) return true;
    return (type == DT_LNK || type == DT_UNKNOWN) && tool::isFile(path);
}

// "ls.1.gz" -> name "ls", ext "1". False for a file that is no page of folder
// manS (its section must begin with S's first character).
bool pageFileName(std::string_view file, std::string_view section, std::string& name,
                  std::string& ext) {
    for (const auto suffix : kSuffixes) {
        if (!suffix.empty() && file.size() > suffix.size() && file.ends_with(suffix)) {
            file.remove_suffix(suffix.size());
            break;
        }
    }
    const auto dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == file.size()) return false;
    if (file[dot + 1] != section[0]) return false;
    name.assign(file.substr(0, dot));
    ext.assign(file.substr(dot + 1));
    return true;
}

bool isSectionFolder(std::string_view folder) {
    return folder.size() >= 4 && folder.starts_with("man");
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
    std::vector<std::size_t> folderOf;  // of each page, its folder's place in the path
    std::size_t folders = 0;
    for (const auto& root : roots) {
        const FolderListing rootFolders(root);
        for (const auto& folder : rootFolders.entries()) {
            if (!isSectionFolder(folder.name)) continue;
            const std::string section(folder.name.substr(3));
            if (!sections.empty() &&
                std::find(sections.begin(), sections.end(), section) == sections.end())
                continue;
            const std::string dir = root + '/' + std::string(folder.name);
            listFolder(dir, [&](std::string_view file, unsigned char type) {
                ManPage page;
                if (!pageFileName(file, section, page.name, page.ext)) return;
                page.path.reserve(dir.size() + 1 + file.size());
                ((page.path += dir) += '/') += file;
                if (!listedFile(page.path, type)) return;  // a dangling link, a folder
                page.section = section;
                page.root = root;
                pages_.push_back(std::move(page));
                folderOf.push_back(folders);
            });
            ++folders;
        }
    }
    // Sorted once, by keys "NAME\0EXT" side by side in one block. Of two pages
    // with the same name and file section the one of the earlier folder is
    // kept, and in one folder the first file by name ("ls.1" before "ls.1.gz").
    std::string keys;
    for (const ManPage& p : pages_) (((keys += p.name) += '\0') += p.ext) += '\0';
    struct Key {
        std::string_view nameAndExt;
        std::size_t folder;
        std::size_t page;
    };
    std::vector<Key> order;
    order.reserve(pages_.size());
    for (std::size_t i = 0, at = 0; i < pages_.size(); ++i) {
        const std::size_t size = pages_[i].name.size() + 1 + pages_[i].ext.size();
        order.push_back({std::string_view(keys).substr(at, size), folderOf[i], i});
        at += size + 1;
    }
    std::sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
        if (const int c = a.nameAndExt.compare(b.nameAndExt); c != 0) return c < 0;
        return std::tie(a.folder, pages_[a.page].path) < std::tie(b.folder, pages_[b.page].path);
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || order[k].nameAndExt != order[k - 1].nameAndExt)
            sorted_.push_back(order[k].page);
    }
}

std::vector<const ManPage*> ManIndex::section(const std::string& s) const {
    std::vector<const ManPage*> out;
    for (const std::size_t i : sorted_) {
        if (pages_[i].section == s) out.push_back(&pages_[i]);
    }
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
        for (const auto& folder : entries(root).entries()) {
            if (!isSectionFolder(folder.name) || folder.name[3] != section[0]) continue;
            const std::string dir = root + '/' + std::string(folder.name);
            const std::string folderSection(folder.name.substr(3));
            for (const auto& file : entries(dir).startingWith(name + '.')) {
                ManPage p{{}, {}, folderSection, root, dir + '/' + std::string(file.name)};
                if (!pageFileName(file.name, folderSection, p.name, p.ext) || p.name != name ||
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
        for (const auto& folder : entries(root).entries()) {
            if (!isSectionFolder(folder.name)) continue;
            const bool covered = std::any_of(std::begin(kSectionOrder), std::end(kSectionOrder),
                                             [&](const char* s) { return folder.name[3] == s[0]; });
            if (covered) continue;
            if (auto p = listed(name, std::string(folder.name.substr(3)))) return p;
        }
    }
    return std::nullopt;
}

const FolderListing& ManLookup::entries(const std::string& dir) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return listings_.try_emplace(dir, dir).first->second;
}

std::string ManPage::base() const {
    std::string file;
    file.reserve(name.size() + 1 + ext.size());
    ((file += name) += '.') += ext;
    return cardFileBase(file);
}

std::string ManPage::cardFile() const {
    std::string file = base();
    file.reserve(file.size() + std::string_view(kCardFileExt).size());
    return file += kCardFileExt;
}

}  // namespace lv::import::man

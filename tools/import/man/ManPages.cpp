#include "tools/import/man/internal/ManPages.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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

// "ls.1.gz" -> name "ls", ext "1". False for a file that is no page of folder
// manS (its section must begin with S's first character).
bool pageFileName(std::string_view file, std::string_view section, std::string_view& name,
                  std::string_view& ext) {
    for (const auto suffix : kSuffixes) {
        if (!suffix.empty() && file.size() > suffix.size() && file.ends_with(suffix)) {
            file.remove_suffix(suffix.size());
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
        } else if (char here[PATH_MAX]; !part.starts_with('/') && ::getcwd(here, sizeof here)) {
            // Stamps name the files by absolute paths, which a later run, from any
            // folder, must find the same.
            out.push_back(std::string(here) + '/' + part);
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
    for (const auto& root : roots) {
        const FolderListing rootFolders(root);
        for (const auto& folder : rootFolders.entries()) {
            if (!isSectionFolder(folder.name)) continue;
            const std::string section(folder.name.substr(3));
            if (!sections.empty() &&
                std::find(sections.begin(), sections.end(), section) == sections.end())
                continue;
            const std::string dir = root + '/' + std::string(folder.name);
            const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            folders_.push_back({root, section, dir, fd});
            const auto folderNumber = static_cast<std::uint32_t>(folders_.size() - 1);
            listFolder(dir, [&](std::string_view file, unsigned char type) {
                std::string_view name, ext;
                if (!pageFileName(file, section, name, ext)) return;
                const auto at = static_cast<std::uint32_t>(names_.size());
                (names_ += file) += '\0';
                // A regular file, or a link to one: the listing says which for all but links.
                struct stat st {};
                if (type != DT_REG &&
                    !((type == DT_LNK || type == DT_UNKNOWN) && fd >= 0 &&
                      ::fstatat(fd, names_.c_str() + at, &st, 0) == 0 && S_ISREG(st.st_mode))) {
                    names_.resize(at);  // a dangling link, a folder
                    return;
                }
                entries_.push_back({at, static_cast<std::uint16_t>(name.size()),
                                    static_cast<std::uint16_t>(ext.size()), folderNumber});
            });
        }
    }
    // Sorted once, by name and file section. Of two pages with the same name and
    // file section the one of the earlier folder is kept, and in one folder the
    // first file by name ("ls.1" before "ls.1.gz").
    std::vector<std::uint32_t> order(entries_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Entry &x = entries_[a], &y = entries_[b];
        if (const int c = name(x).compare(name(y)); c != 0) return c < 0;
        if (const int c = ext(x).compare(ext(y)); c != 0) return c < 0;
        if (x.folder != y.folder) return x.folder < y.folder;
        return fileName(x) < fileName(y);
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Entry& e = entries_[order[k]];
        if (k > 0 && name(e) == name(entries_[order[k - 1]]) &&
            ext(e) == ext(entries_[order[k - 1]]))
            continue;
        sorted_.push_back(order[k]);
    }
}

ManIndex::~ManIndex() {
    for (const Folder& f : folders_)
        if (f.fd >= 0) ::close(f.fd);
}

std::vector<std::size_t> ManIndex::section(const std::string& s) const {
    std::vector<std::size_t> out;
    for (const std::uint32_t i : sorted_) {
        if (folders_[entries_[i].folder].section == s) out.push_back(i);
    }
    return out;
}

ManPage ManIndex::page(std::size_t n) const {
    const Entry& e = entries_[n];
    const Folder& f = folders_[e.folder];
    return {std::string(name(e)), std::string(ext(e)), f.section, f.root, path(n)};
}

std::string ManIndex::path(std::size_t n) const {
    std::string out;
    appendPath(out, n);
    return out;
}

void ManIndex::appendPath(std::string& out, std::size_t n) const {
    const Entry& e = entries_[n];
    ((out += folders_[e.folder].path) += '/') += fileName(e);
}

std::string ManIndex::cardFile(std::size_t n) const {
    const Entry& e = entries_[n];
    // The page's name and section side by side in its file name: "ls.1" of "ls.1.gz".
    std::string file =
        cardFileBase(std::string_view(names_).substr(e.file, e.nameSize + 1u + e.extSize));
    return file += kCardFileExt;
}

bool ManIndex::stat(std::size_t n, struct stat& st) const {
    const Entry& e = entries_[n];
    const int fd = folders_[e.folder].fd;
    if (fd < 0) return ::stat(path(n).c_str(), &st) == 0;
    return ::fstatat(fd, names_.c_str() + e.file, &st, 0) == 0;
}

std::string_view ManIndex::fileName(const Entry& e) const {
    return std::string_view(names_.c_str() + e.file);
}

std::string_view ManIndex::name(const Entry& e) const {
    return std::string_view(names_).substr(e.file, e.nameSize);
}

std::string_view ManIndex::ext(const Entry& e) const {
    return std::string_view(names_).substr(e.file + e.nameSize + 1u, e.extSize);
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
                std::string_view fileName, fileExt;
                if (!pageFileName(file.name, folderSection, fileName, fileExt) || fileName != name)
                    continue;
                ManPage p{name, std::string(fileExt), folderSection, root,
                          dir + '/' + std::string(file.name)};
                if (!tool::isFile(p.path)) continue;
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

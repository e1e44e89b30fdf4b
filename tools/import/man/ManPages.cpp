#include "tools/import/man/ManPages.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "tools/import/common/Library.h"

namespace lv::import::man {
namespace {

// The suffixes of compressed pages that can be read (zlib reads gzip).
constexpr std::string_view kCompressed[] = {".gz", ".z", ".Z"};

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") out.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool isFile(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "ls.1.gz" -> name "ls", ext "1". False for a file that is no page of folder
// manS (its section must begin with S's first character).
bool pageFileName(std::string file, const std::string& section, std::string& name, std::string& ext) {
    for (const auto suffix : kCompressed) {
        if (file.size() > suffix.size() && file.ends_with(suffix)) {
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

}  // namespace

std::vector<std::string> manPath(const char* manpathEnv) {
    const std::vector<std::string> defaults = {"/usr/local/share/man", "/usr/share/man"};
    if (!manpathEnv || !*manpathEnv) return defaults;
    std::vector<std::string> out;
    const std::string_view all = manpathEnv;
    std::size_t at = 0;
    for (;;) {
        const auto colon = all.find(':', at);
        const std::string part(all.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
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
        if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(std::move(p));
    }
    return unique;
}

ManIndex::ManIndex(const std::vector<std::string>& roots) {
    std::set<std::pair<std::string, std::string>> seen;  // name, ext
    for (const auto& root : roots) {
        for (const auto& folder : listDir(root)) {
            if (folder.size() < 4 || folder.compare(0, 3, "man") != 0) continue;
            const std::string section = folder.substr(3);
            const std::string dir = root + '/' + folder;
            for (const auto& file : listDir(dir)) {
                ManPage page;
                if (!pageFileName(file, section, page.name, page.ext)) continue;
                if (!seen.emplace(page.name, page.ext).second) continue;
                page.path = dir + '/' + file;
                if (!isFile(page.path)) continue;  // a dangling link, a folder
                page.section = section;
                page.root = root;
                pages_.push_back(std::move(page));
            }
        }
    }
    for (std::size_t i = 0; i < pages_.size(); ++i) byName_.emplace(pages_[i].name, i);
}

const ManPage* ManIndex::find(std::string_view name, std::string_view section) const {
    const auto [first, last] = byName_.equal_range(name);
    if (first == last) return nullptr;
    if (section.empty()) {
        for (const char* s : kSectionOrder) {
            if (const ManPage* p = find(name, s)) return p;
        }
        return &pages_[first->second];
    }
    const ManPage* prefix = nullptr;
    const ManPage* folder = nullptr;
    for (auto it = first; it != last; ++it) {
        const ManPage& p = pages_[it->second];
        if (p.ext == section) return &p;
        if (!prefix && p.ext.starts_with(section)) prefix = &p;
        if (!folder && p.section == section) folder = &p;
    }
    return prefix ? prefix : folder;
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

std::vector<std::string> ManIndex::sections() const {
    std::set<std::string> all;
    for (const auto& p : pages_) all.insert(p.section);
    return {all.begin(), all.end()};
}

std::string ManPage::base() const { return cardFileBase(name + '.' + ext); }

}  // namespace lv::import::man

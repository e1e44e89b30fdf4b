/*
 * Reads a folder's names once into one block of text and serves them as views into it, either
 * sorted for searches by prefix or as a set for lookups. Both classes go through readNames, which
 * gathers the whole block before a view is taken.
 */
#include "tools/import/common/FolderListing.h"

#include <dirent.h>

#include <algorithm>

namespace lv::import {

bool listFolder(const std::string& dir,
                const std::function<void(std::string_view name, unsigned char type)>& each) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    while (const dirent* e = ::readdir(d)) {
        // The view points into readdir's entry, which the next call may overwrite, so `each` has
        // to copy what it keeps.
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") each(name, e->d_type);
    }
    ::closedir(d);
    return true;
}

namespace {

// The names in a folder, each given by where it ends in `text`, with its type.
std::vector<std::pair<std::size_t, unsigned char>> readNames(const std::string& dir,
                                                             std::vector<char>& text) {
    std::vector<std::pair<std::size_t, unsigned char>> ends;
    listFolder(dir, [&](std::string_view name, unsigned char type) {
        // Growing may move the block, so only end offsets are noted here: "ab" and "cde" give 2
        // and 5, from which the constructors later cut 0 to 2 and 2 to 5.
        text.insert(text.end(), name.begin(), name.end());
        ends.emplace_back(text.size(), type);
    });
    return ends;
}

}  // namespace

FolderListing::FolderListing(const std::string& dir) {
    const auto ends = readNames(dir, text_);
    entries_.reserve(ends.size());
    std::size_t start = 0;
    for (const auto& [end, type] : ends) {
        entries_.push_back({std::string_view(text_.data() + start, end - start), type});
        start = end;
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

// In sorted order the names sharing a prefix stand side by side, beginning at the first name not
// less than the prefix. An empty prefix gives them all.
std::span<const FolderListing::Entry> FolderListing::startingWith(std::string_view prefix) const {
    const auto first =
        std::lower_bound(entries_.begin(), entries_.end(), prefix,
                         [](const Entry& e, std::string_view p) { return e.name < p; });
    auto last = first;
    while (last != entries_.end() && last->name.starts_with(prefix)) ++last;
    return {first, last};
}

FolderNames::FolderNames(const std::string& dir) {
    const auto ends = readNames(dir, text_);
    std::vector<std::string_view> names;
    names.reserve(ends.size());
    std::size_t start = 0;
    for (const auto& [end, type] : ends) {
        names.emplace_back(text_.data() + start, end - start);
        start = end;
    }
    names_ = NameSet(std::move(names));
}

}  // namespace lv::import

#pragma once
// The names in a folder, read once: one block of text holds them all and an
// index sorted by name points into it, so that a folder of many thousand
// files (a section of the manual) costs no allocation a name.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import/common/NameSet.h"

namespace lv::import {

// Calls `each` with every name in the folder but "." and ".." and its type
// (DT_REG, DT_LNK, DT_UNKNOWN... as the listing gives it), in the folder's own
// order. False when the folder cannot be read.
bool listFolder(const std::string& dir,
                const std::function<void(std::string_view name, unsigned char type)>& each);

class FolderListing {
public:
    struct Entry {
        std::string_view name;
        unsigned char type;
    };

    FolderListing() = default;
    // As listFolder gives them; none when the folder cannot be read.
    explicit FolderListing(const std::string& dir);

    // Sorted by name.
    const std::vector<Entry>& entries() const { return entries_; }
    // The entries whose names begin with `prefix`.
    std::span<const Entry> startingWith(std::string_view prefix) const;

private:
    std::vector<char> text_;  // moved with its buffer, so the names stay where they are
    std::vector<Entry> entries_;
};

// The names in a folder, for asking whether one is there: one block and a set
// of them (a run asks it of the library for each of many thousand pages).
class FolderNames {
public:
    FolderNames() = default;
    // As listFolder gives them; none when the folder cannot be read.
    explicit FolderNames(const std::string& dir);

    bool contains(std::string_view name) const { return names_.contains(name); }

private:
    std::vector<char> text_;  // moved with its buffer, so the names stay where they are
    NameSet names_;
};

}  // namespace lv::import

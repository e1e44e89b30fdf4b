#pragma once
// One lookup across the help libraries: every file, directory entry and keyword
// whose text holds the words, read from each library's index.

#include <cstddef>
#include <string>
#include <vector>

#include "cardfile/LibraryIndex.h"

namespace lv {

struct AproposResult {
    LibraryEntryKind kind;
    std::string word;          // code page 437, as every text here
    std::string label;         // the card file as a reader names it: "ls(1)"
    std::string file;          // the card file, without extension
    std::string path;          // the card file
    std::string keyword;       // where it opens; empty: the first card
    std::string description;
};

struct AproposAnswer {
    std::vector<AproposResult> results;   // best first, at most the limit
    std::size_t total = 0;                // all that matched
    std::vector<std::string> unreadable;  // libraries whose index is damaged or missing
};

// The words (split at blanks) across libraryFolders(). A library without an index
// that holds card files, or with a damaged one, is named in unreadable.
AproposAnswer libraryApropos(const std::string& words, std::size_t limit);

}  // namespace lv

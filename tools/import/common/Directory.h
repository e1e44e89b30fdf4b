#pragma once
// The directory of the help library, dir.lvc: what `lv dir` shows. Each
// importer keeps its part of it (info manuals, manual pages) in the library as
// a small text file, so that a run of one importer rewrites dir.lvc with the
// parts of the others kept.

#include <string>
#include <vector>

#include "tools/import/common/CardLayout.h"

namespace lv::import {

struct DirEntry {
    std::string label;        // UTF-8, shown as the link
    std::string file;         // the card file it opens, without .lvc
    std::string keyword;      // the keyword there (empty: its first card)
    std::string description;  // UTF-8, one line; wrapped on the card
};

struct DirSection {
    std::string title;
    std::vector<DirEntry> entries;
    bool ownCard = false;     // listed as one link to a card of its entries (long sections)
};

struct DirPart {
    std::string title;        // "Info manuals", "Manual pages"
    std::vector<DirSection> sections;
};

// Keeps part `name` (letters and digits) of the directory in the library.
bool saveDirPart(const std::string& library, const std::string& name, const DirPart& part,
                 std::string& reason);

// The file that keeps part `name` in the library.
std::string dirPartFile(const std::string& library, const std::string& name);

// The library keeps part `name` as it is already.
bool dirPartHolds(const std::string& library, const std::string& name, const DirPart& part);

// Every part kept in the library, in order of their names.
std::vector<DirPart> loadDirParts(const std::string& library);

// The directory document of the parts: one card of sections with their
// entries, and a card for each section with ownCard.
Document directoryDocument(const std::vector<DirPart>& parts);

// Lays the directory of the library's parts out and writes dir.lvc, then brings
// the library index up to date. The caller holds the library's lock from reading
// the parts it rewrites to here, so that imports running together keep each
// other's entries.
bool writeDirectory(const std::string& library, ImportStats& stats, std::string& reason);

}  // namespace lv::import

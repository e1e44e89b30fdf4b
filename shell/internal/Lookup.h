#pragma once
// What `lv NAME` opens, in this order: a card file of that name (as given, with
// ".lvc", along the help folders), a manual of the library (which the card file
// search finds as NAME.lvc), a man page of the library ("ls", "ls(1)", "ls.1"; a
// name without a section in man's order of sections), then installed documentation
// of that name not yet in the library, imported on demand (shell/OnDemandImport),
// then a keyword of the whole library, through the library index. A card file of
// the user's library whose installed documentation changed since its import is
// imported again before it opens.

#include <string>
#include <vector>

#include "cardfile/FindFile.h"
#include "shell/internal/OnDemandImport.h"

namespace lv {

struct NameLookup {
    Found found = Found::none;
    std::string path;     // the card file to open
    std::string keyword;  // where in it; empty: as the command line says
    ImportOutcome imported = ImportOutcome::notInstalled;  // of installed documentation
};

// words: the name stands alone, so a keyword of the library may answer for it.
NameLookup lookupName(const std::string& name, bool alone);

// A keyword of the help libraries, exactly (ASCII case ignored): the card file
// that holds it, best first as lv -k ranks them (imported again first when its
// documentation changed), and the keyword to open there.
bool libraryKeyword(const std::string& word, std::string& path, std::string& keyword);

// The man page name (without a section: the first in man's order) in the library
// folders: the path of its card file, or empty.
std::string libraryManPage(const std::string& name, const std::string& section);

// A link's card file that is not beside the card file it is in: the card file of
// that name in the help libraries (which is how the card of `lv -k` leads into
// them), or installed documentation of that name, imported. Its path, or empty.
std::string libraryCardFile(const std::string& name);

// For the error that nothing was found: one line for each kind of place looked
// in, naming the places, and what to run when installed documentation was not
// imported.
std::vector<std::string> lookedIn(const std::string& name, ImportOutcome imported);

}  // namespace lv

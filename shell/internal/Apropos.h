#pragma once
// lv -k: what the help libraries hold on some words (library/LibrarySearch.h) as a
// card of links.

#include <string>

#include "base/ErrorCodes.h"

namespace lv {

// lv -k: the answer as a card file of links written to a file of this run's own
// (removed by aproposRemove). 0 with its path, or the error after a message on
// the console.
Status aproposCardFile(const std::string& words, std::string& path);
void aproposRemove();

}  // namespace lv

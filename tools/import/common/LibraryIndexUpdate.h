#pragma once
// Keeping the library index (cardfile/LibraryIndex.h) true to the library: every
// import that changes the library ends with an update, under the library's lock.

#include <string>

namespace lv::import {

// Brings the index of the library up to date with its card files and the parts
// of its directory: a card file whose size and change time are those the index
// recorded keeps its keywords, any other is read again; a damaged or missing index
// is made anew from every card file. Under the library's lock; the new index is
// written beside the old and renamed over it, so a reader sees one or the other.
// False with a reason.
bool updateLibraryIndex(const std::string& library, std::string& reason);

// The same, for a caller that holds the library's lock already.
bool rewriteLibraryIndex(const std::string& library, std::string& reason);

}  // namespace lv::import

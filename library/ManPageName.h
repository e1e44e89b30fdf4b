#pragma once
// How a man page is named: "ls", "ls(1)", "ls.1", and the order of the sections
// searched for a name given without one, as man searches them.

#include <string>
#include <string_view>

namespace lv {

// (Nothing is allocated before main, where lvtool's answer to a failed allocation
// is set up.)
constexpr const char* kManSectionOrder[] = {"1", "n", "l", "8", "3", "2", "5", "4", "9", "6", "7"};

// Whether text is a section of the manual as man takes one before a page's name:
// a digit, then letters and digits ("1", "3p", "1ssl"), or "n" or "l".
bool isManSection(std::string_view text);

// A page named "ls(1)" or "ls.1" (a section after a dot begins with a digit) into
// name and section; "ls" alone gives an empty section.
void splitPageName(std::string_view word, std::string& name, std::string& section);

}  // namespace lv

#pragma once
// A formatted manual page taken apart: the header line, the sections with
// their headings (NAME, SYNOPSIS, DESCRIPTION...: the lines that begin in the
// first column) and the footer line.

#include <string>
#include <vector>

namespace lv::import::man {

struct ManSection {
    std::string heading;             // "SEE ALSO"
    std::vector<std::string> lines;  // the heading line first, trailing blank lines dropped
};

struct ManParts {
    std::string header;  // "LS(1)   User Commands   LS(1)", or empty
    std::vector<ManSection> sections;
    std::string footer;  // "GNU coreutils 9.1   September 2022   LS(1)", or empty
};

// Text before the first heading becomes a section with an empty heading.
ManParts splitManPage(const std::vector<std::string>& lines);

}  // namespace lv::import::man

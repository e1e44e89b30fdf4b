#pragma once
// Formatting a page's roff source into text, by the formatter of the machine:
// groff as a reader of manual pages runs it for a terminal (the man macros,
// UTF-8 output, the line length set, no hyphenation), or mandoc when groff is
// not installed. Both mark bold and underlined text by overstriking, which
// plainManText takes out again.

#include <string>
#include <string_view>
#include <vector>

namespace lv::import::man {

struct ManFormatter {
    enum class Kind { groff, mandoc };
    Kind kind = Kind::groff;
    std::string program;  // the path of the program
};

// groff when one of the folders of `path` (as $PATH) holds it, else mandoc.
// False with a reason naming the Debian packages that bring one.
bool findManFormatter(std::string_view path, ManFormatter& out, std::string& reason);

// The program and arguments that format `source` at `width` columns.
std::vector<std::string> formatterCommand(const ManFormatter& f, const std::string& source,
                                          int width);

// Formats the source: lines of UTF-8 text without overstrikes. False with a
// reason (the formatter's own message) when the formatter fails.
bool formatManPage(const ManFormatter& f, const std::string& source, int width,
                   std::vector<std::string>& lines, std::string& reason);

// Formatter output as plain lines: "X\bX" (bold) and "_\bX" (underline) give
// X, terminal colour sequences go, and trailing blanks are dropped.
std::vector<std::string> plainManText(std::string_view formatted);

}  // namespace lv::import::man

/*
 * Cuts a formatted manual page into running title, foot and sections in one pass, a line that
 * starts in the first column opening each new section.
 */
#include "tools/import/man/internal/ManSections.h"

namespace lv::import::man {
namespace {

bool blank(const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; }

bool isHeading(const std::string& l) { return !l.empty() && l[0] != ' '; }

void dropTrailingBlanks(std::vector<std::string>& lines) {
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
}

}  // namespace

ManParts splitManPage(const std::vector<std::string>& lines) {
    ManParts parts;
    std::size_t first = 0, last = lines.size();
    while (first < last && blank(lines[first])) ++first;
    while (last > first && blank(lines[last - 1])) --last;
    // The formatters print the running title once at the top and the page's
    // foot once at the end (continuous rendering).
    if (last - first >= 2) parts.header = lines[first++];
    // Counted anew without the title: of a two-line page the second line stays as body.
    if (last - first >= 2) parts.footer = lines[--last];
    while (first < last && blank(lines[first])) ++first;
    for (std::size_t i = first; i < last; ++i) {
        const std::string& l = lines[i];
        // Indented text ahead of any heading opens a section with an empty heading, so back()
        // below has an element.
        if (isHeading(l) || parts.sections.empty()) {
            if (!parts.sections.empty()) dropTrailingBlanks(parts.sections.back().lines);
            parts.sections.push_back({isHeading(l) ? l : std::string(), {}});
        }
        // The heading is also its section's first line, so trimming blanks leaves no section
        // empty.
        parts.sections.back().lines.push_back(l);
    }
    if (!parts.sections.empty()) dropTrailingBlanks(parts.sections.back().lines);
    return parts;
}

}  // namespace lv::import::man

#include "tools/import/man/internal/ManReferences.h"

namespace lv::import::man {
namespace {

constexpr std::size_t kSectionMax = 10;

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters of page names: "git-log", "systemd.unit", "File::Temp", "g++".
bool isNameChar(char c) {
    return isAlnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || c == '+';
}
// A name begins with a letter, a digit or '_' and ends with one or a '+'.
bool isNameEdge(char c) { return isAlnum(c) || c == '_'; }

// The section at text[open] = '(': "(1)", "(3p)", "(n)"; the position after
// the ')', or 0.
std::size_t sectionEnd(std::string_view text, std::size_t open, std::string& section) {
    std::size_t i = open + 1;
    if (i >= text.size() || !(isDigit(text[i]) || text[i] == 'n')) return 0;
    while (i < text.size() && isAlnum(text[i]) && i - open <= kSectionMax) ++i;
    if (i >= text.size() || text[i] != ')') return 0;
    section = std::string(text.substr(open + 1, i - open - 1));
    return i + 1;
}

// The start of the name that ends at `end` (exclusive), or `end` when none.
std::size_t nameStart(std::string_view text, std::size_t end) {
    if (end == 0 || !(isNameEdge(text[end - 1]) || text[end - 1] == '+')) return end;
    std::size_t b = end;
    while (b > 0 && isNameChar(text[b - 1])) --b;
    while (b < end && !isNameEdge(text[b])) ++b;
    return b;
}

// The name piece ending a line with the hyphen it broke at: "systemd-".
bool brokenPrefix(const std::string& line, std::size_t& begin) {
    std::size_t end = line.size();
    if (end < 2 || line[end - 1] != '-' || !isNameEdge(line[end - 2])) return false;
    begin = end - 1;
    while (begin > 0 && isNameChar(line[begin - 1])) --begin;
    while (begin < end && !isNameEdge(line[begin])) ++begin;
    return begin < end - 1;
}

}  // namespace

std::vector<ManReference> findManReferences(const std::vector<std::string>& lines,
                                            const PageExists& exists) {
    std::vector<ManReference> out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string& text = lines[l];
        for (std::size_t open = text.find('('); open != std::string::npos;
             open = text.find('(', open + 1)) {
            std::string section;
            const std::size_t end = sectionEnd(text, open, section);
            if (end == 0) continue;
            const std::size_t begin = nameStart(text, open);
            if (begin == open) continue;
            ManReference ref{text.substr(begin, open - begin), section, {{l, begin, end}}};
            std::size_t prefixBegin = 0;
            const bool atLineStart = text.find_first_not_of(' ') == begin;
            if (atLineStart && l > 0 && brokenPrefix(lines[l - 1], prefixBegin)) {
                const std::string& prev = lines[l - 1];
                const std::string kept = prev.substr(prefixBegin) + ref.name;  // "systemd-notify"
                const std::string joined =
                    prev.substr(prefixBegin, prev.size() - prefixBegin - 1) + ref.name;
                const bool keptExists = exists(kept, section);
                const bool joinedExists = !keptExists && exists(joined, section);
                // A line that only happens to end in a hyphen before a page's name.
                if (keptExists || joinedExists || !exists(ref.name, section)) {
                    ref.name = joinedExists ? joined : kept;
                    ref.pieces.insert(ref.pieces.begin(),
                                      TextPiece{l - 1, prefixBegin, prev.size()});
                }
            }
            out.push_back(std::move(ref));
        }
    }
    return out;
}

}  // namespace lv::import::man

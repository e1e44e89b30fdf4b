/*
 * Splits a page name by trying the bracket form first, then the dot form, and otherwise takes the
 * whole word.
 */
#include "library/ManPageName.h"

namespace lv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isManSection(std::string_view text) {
    if (text == "n" || text == "l") return true;
    if (text.empty() || text.size() > 8 || !isDigit(text[0])) return false;
    for (const char c : text)
        if (!isDigit(c) && !(c >= 'a' && c <= 'z')) return false;
    return true;
}

void splitPageName(std::string_view word, std::string& name, std::string& section) {
    section.clear();
    // The shortest such name is "x(1)". Brackets that hold no section fall through to the dot
    // form.
    if (word.size() > 3 && word.back() == ')') {
        const auto open = word.rfind('(');
        if (open != std::string_view::npos && open > 0 &&
            isManSection(word.substr(open + 1, word.size() - open - 2))) {
            name = word.substr(0, open);
            section = word.substr(open + 1, word.size() - open - 2);
            return;
        }
    }
    // Only the last dot counts: "foo.conf.5" gives "foo.conf" and "5", while "foo.conf" stays
    // whole.
    const auto dot = word.rfind('.');
    if (dot != std::string_view::npos && dot > 0 && dot + 1 < word.size() && isDigit(word[dot + 1])) {
        name = word.substr(0, dot);
        section = word.substr(dot + 1);
        return;
    }
    name = word;
}

}  // namespace lv

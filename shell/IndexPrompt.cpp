#include "shell/internal/IndexPrompt.h"

#include <algorithm>

#include "cardfile/Keyword.h"
#include "library/LibrarySearch.h"
#include "screen/Keyboard.h"
#include "screen/Video.h"
#include "screen/Window.h"
#include "shell/internal/OnDemandImport.h"
#include "shell/internal/Prompt.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

constexpr int kListRowsMax = 8;
constexpr std::uint8_t kScopeKey = 0x0C;       // Ctrl-L: this file or the whole library
constexpr std::size_t kLibraryListed = 200;
constexpr std::size_t kLibraryWordColumns = 24;
constexpr std::uint8_t kBlank = 0x20;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameLetter(char a, char b) { return upper(a) == upper(b); }

bool beginsWith(std::string_view word, std::string_view typed) {
    return word.size() >= typed.size() &&
           std::equal(typed.begin(), typed.end(), word.begin(), sameLetter);
}

bool isWordChar(char c) {
    const char u = upper(c);
    return (u >= 'A' && u <= 'Z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80;
}

// Where part stands in word from at on, a-z as A-Z; npos when nowhere. wordStart: only
// where a word of it begins (after a blank, a dash, a parenthesis...).
std::size_t findIn(std::string_view word, std::string_view part, bool wordStart) {
    for (std::size_t at = 0; at + part.size() <= word.size(); ++at) {
        if (wordStart && at > 0 && isWordChar(word[at - 1])) continue;
        if (std::equal(part.begin(), part.end(), word.begin() + static_cast<std::ptrdiff_t>(at), sameLetter))
            return at;
    }
    return std::string_view::npos;
}

// How well a keyword holds what was typed: 0 it begins with it; 1 each typed word
// begins a word of it; 2 each stands somewhere in it; -1 one does not.
int matchRank(std::string_view keyword, std::string_view typed) {
    if (beginsWith(keyword, typed)) return 0;
    int rank = 1;
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t end = std::min(typed.find(' ', at), typed.size());
        const std::string_view part = typed.substr(at, end - at);
        at = end + 1;
        if (part.empty()) continue;
        if (findIn(keyword, part, true) != std::string_view::npos) continue;
        if (findIn(keyword, part, false) == std::string_view::npos) return -1;
        rank = 2;
    }
    return rank;
}

// The list of matches above the prompt line, the chosen one in the selected colour.
struct KeywordList {
    Window* win = nullptr;
    int rows = 0;
    int first = 0;    // match shown on the top row
    int chosen = 0;
};

void openList(KeywordList& list, const Viewer& v) {
    const Rect& in = v.cardWin->inner;
    list.rows = std::clamp(in.height - 3, 0, kListRowsMax);
    if (list.rows == 0) return;
    const std::uint16_t style = frameStyle(*v.cardWin) ? frameStyle(*v.cardWin) : 1;
    list.win = winOpen(in.left, static_cast<std::int16_t>(in.bottom - list.rows - 2), in.width,
                       static_cast<std::int16_t>(list.rows + 2), "Keywords",
                       static_cast<std::uint16_t>(style | kSaveUnder), v.cardWin->colours);
}

void drawList(KeywordList& list, const std::vector<std::string>& keywords,
              const std::vector<int>& matches, std::size_t total, std::string_view none) {
    if (!list.win) return;
    const Rect& in = list.win->inner;
    list.first = std::clamp(list.first, std::max(0, list.chosen - list.rows + 1), list.chosen);
    const std::uint8_t plain = list.win->colours[kColText];
    for (int r = 0; r < list.rows; ++r) {
        const int m = list.first + r;
        std::string_view text;
        std::uint8_t attr = plain;
        if (m < static_cast<int>(matches.size())) {
            text = keywords[static_cast<std::size_t>(matches[static_cast<std::size_t>(m)])];
            if (m == list.chosen) attr = list.win->colours[kColSelected];
        } else if (r == 0) {
            text = none;
        }
        std::uint8_t* cell = vidCell(in.left, in.top + r);
        vidFill(cell, kBlank, attr, in.width);
        const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), in.width));
        vidPutText(cell, text.data(), attr, n);
    }
    // How many match, on the lower edge of the frame beside the prompt.
    const std::string count = " " + std::to_string(matches.size()) + " of " + std::to_string(total) + " ";
    const Rect& out = list.win->outer;
    if (static_cast<int>(count.size()) + 4 <= out.width) {
        vidPutText(vidCell(static_cast<std::int16_t>(out.right - 1 - static_cast<int>(count.size())), out.bottom),
                   count.data(), list.win->colours[kColFrame], static_cast<std::uint16_t>(count.size()));
    }
}

}  // namespace

void indexNarrow(const std::vector<std::string>& keywords, std::string_view typed,
                 std::vector<int>& out) {
    out.clear();
    std::vector<int> ranks(keywords.size());
    for (std::size_t i = 0; i < keywords.size(); ++i) ranks[i] = matchRank(keywords[i], typed);
    for (int rank = 0; rank <= 2; ++rank) {
        for (std::size_t i = 0; i < keywords.size(); ++i)
            if (ranks[i] == rank) out.push_back(static_cast<int>(i));
    }
}

std::string indexComplete(const std::vector<std::string>& keywords, std::string_view typed) {
    const std::string* first = nullptr;
    std::size_t shared = 0;
    for (const std::string& w : keywords) {
        if (!beginsWith(w, typed)) continue;
        if (!first) {
            first = &w;
            shared = w.size();
            continue;
        }
        std::size_t n = 0;
        while (n < shared && n < w.size() && sameLetter((*first)[n], w[n])) ++n;
        shared = n;
    }
    if (!first) return std::string(typed);
    return first->substr(0, shared);
}

namespace {

// The prompt's scope: the keywords of the file, or what the help library holds
// on the words typed, each shown as its word and where it is.
struct Scope {
    bool library = false;
    std::vector<AproposResult> found;
    std::vector<std::string> shown;
    std::size_t total = 0;

    void look(const std::string& typed) {
        AproposAnswer answer;
        if (!typed.empty()) answer = libraryApropos(typed, kLibraryListed);
        found = std::move(answer.results);
        total = answer.total;
        shown.clear();
        for (const AproposResult& r : found) {
            std::string line = r.word.substr(0, kLibraryWordColumns - 2);
            line.resize(kLibraryWordColumns, ' ');
            shown.push_back(line + r.label);
        }
    }
    void label(Prompt& p) const {
        p.label = library ? "Library: " : "Index: ";
        p.hint = library ? "^L: this file" : "^L: library";
    }
};

}  // namespace

bool indexPrompt(Viewer& v, std::string& keyword, std::string& file) {
    file.clear();
    std::vector<std::string> keywords;
    const Status listed = keywordList(v.file, keywords);
    KeywordList list;
    if (!keywords.empty()) openList(list, v);
    Prompt p;
    if (!promptOpen(p, v, "Index: ")) {
        if (list.win) winClose(list.win);
        return false;
    }
    if (keywords.empty()) {
        promptTell(p, listed < 0 ? "The keyword index cannot be read"
                                 : "This card file has no keyword index");
        promptClose(p);
        return false;
    }

    Scope scope;
    scope.label(p);
    std::vector<int> matches;
    const auto narrow = [&] {
        if (!scope.library) {
            indexNarrow(keywords, p.text, matches);
            return;
        }
        scope.look(p.text);
        matches.resize(scope.shown.size());
        for (std::size_t i = 0; i < matches.size(); ++i) matches[i] = static_cast<int>(i);
    };
    narrow();
    bool chosen = false;
    for (bool done = false; !done;) {
        drawList(list, scope.library ? scope.shown : keywords, matches,
                 scope.library ? scope.total : keywords.size(),
                 !scope.library            ? "(no keyword holds this text)"
                 : p.text.empty()          ? "(type words to look them up across the help library)"
                                           : "(nothing in the help library holds these words)");
        promptDraw(p);
        const std::uint16_t key = keyWait(0);
        const int count = static_cast<int>(matches.size());
        switch (promptEdit(p, key)) {
        case PromptEdit::accepted:
            if (count > 0) {
                const auto at = static_cast<std::size_t>(matches[static_cast<std::size_t>(list.chosen)]);
                if (scope.library) {
                    keyword = scope.found[at].keyword;
                    file = scope.found[at].path;
                    importAgainIfChanged(file);
                } else {
                    keyword = keywords[at];
                }
                chosen = true;
                done = true;
            }
            continue;
        case PromptEdit::cancelled: done = true; continue;
        case PromptEdit::changed: break;
        case PromptEdit::unused:
            if ((key & 0xFF) == kScopeKey) {
                scope.library = !scope.library;
                scope.label(p);
                break;
            }
            if (key == kKeyTab && !scope.library) {
                p.text = indexComplete(keywords, p.text).substr(0, kPromptTextMax);
                break;
            }
            {
                // Without a list on screen the page keys still move one match.
                const int page = std::max(list.rows, 1);
                if (key == kKeyUp) list.chosen -= 1;
                if (key == kKeyDown) list.chosen += 1;
                if (key == kKeyPgUp) list.chosen -= page;
                if (key == kKeyPgDn) list.chosen += page;
                list.chosen = std::max(std::min(list.chosen, count - 1), 0);
            }
            continue;
        }
        narrow();
        list.chosen = 0;
        list.first = 0;
    }
    promptClose(p);
    if (list.win) winClose(list.win);
    return chosen;
}

}  // namespace lv

/*
 * Runs a prompt that narrows a list of keywords as the user types, over either the open card file
 * or the help library. The file's keywords are folded to capitals once; each change of the text
 * then refills a vector of match numbers, which both the list drawing and the accepting key read.
 * Those numbers index the keywords in file scope and the last library answer in library scope, so
 * a change of scope needs a new narrowing before anything is drawn or chosen.
 */
#include "shell/internal/IndexPrompt.h"

#include <algorithm>
#include <cstring>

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

// Folds only a to z, byte for byte, so a folded text keeps the length and offsets of its source.
// indexNarrow and indexComplete rely on that when they apply offsets from one spelling to the
// other.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string inCapitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

// In capitals, as the keywords are kept for narrowing.
bool isWordChar(char c) {
    // Bytes from 0x80 up count as word characters, so text that follows a non-ASCII letter is not
    // taken for the start of a word.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

// How part stands in word (both in capitals): 1 where a word of it begins (after a
// blank, a dash, a parenthesis...), 2 only inside words, -1 nowhere.
int partRank(std::string_view word, std::string_view part) {
    std::size_t at = word.find(part);
    if (at == std::string_view::npos) return -1;
    // Later hits are tried too, because the first may lie inside a word: for LS in "RELS LS" the
    // hit at 2 follows an E, but the one at 5 follows a blank and gives 1.
    for (; at != std::string_view::npos; at = word.find(part, at + 1))
        if (at == 0 || !isWordChar(word[at - 1])) return 1;
    return 2;
}

// How well a keyword holds what was typed, its words in parts (all in capitals): 0
// it begins with it; 1 each typed word begins a word of it; 2 each stands somewhere
// in it; -1 one does not.
int matchRank(std::string_view keyword, std::string_view typed,
              const std::vector<std::string_view>& parts) {
    // The worst part decides the rank. For "LIST F", "LIST FILES" gives 0, "FILE LIST" gives 1,
    // and "BLACKLIST FILE" gives 2 because LIST stands only inside a word there.
    if (keyword.starts_with(typed)) return 0;
    int rank = 1;
    for (const std::string_view part : parts) {
        const int r = partRank(keyword, part);
        if (r < 0) return -1;
        rank = std::max(rank, r);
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
    // Three rows are kept back: two for the list's frame and one for the prompt line. An inner
    // height of 10 gives 7 rows in a window 9 high that ends just above in.bottom. At a height of
    // 3 or less no window opens, win stays null and the prompt works without a list.
    list.rows = std::clamp(in.height - 3, 0, kListRowsMax);
    if (list.rows == 0) return;
    // The list needs a frame even when the card window's style is 0, since the count is written on
    // its lower edge.
    const std::uint16_t style = frameStyle(*v.cardWin) ? frameStyle(*v.cardWin) : 1;
    list.win = winOpen(in.left, static_cast<std::int16_t>(in.bottom - list.rows - 2), in.width,
                       static_cast<std::int16_t>(list.rows + 2), "Keywords",
                       static_cast<std::uint16_t>(style | kSaveUnder), v.cardWin->colours);
}

// texts[i] is the text of entry i (the keywords, or what the help library holds).
template <class Texts>
void drawList(KeywordList& list, const Texts& texts, const std::vector<int>& matches,
              std::size_t total, std::string_view none) {
    if (!list.win) return;
    const Rect& in = list.win->inner;
    // Scrolls just far enough to keep the chosen match in view: with 8 rows and match 10 chosen,
    // first must lie between 3 and 10. The bounds stay in order because an open list has at least
    // one row and chosen is not negative.
    list.first = std::clamp(list.first, std::max(0, list.chosen - list.rows + 1), list.chosen);
    const std::uint8_t plain = list.win->colours[kColText];
    for (int r = 0; r < list.rows; ++r) {
        const int m = list.first + r;
        std::string_view text;
        std::uint8_t attr = plain;
        if (m < static_cast<int>(matches.size())) {
            text = texts[static_cast<std::size_t>(matches[static_cast<std::size_t>(m)])];
            if (m == list.chosen) attr = list.win->colours[kColSelected];
        } else if (r == 0) {
            text = none;
        }
        std::uint8_t* cell = vidCell(in.left, in.top + r);
        // The whole row is blanked first, so rows past the last match and the tail of a longer
        // earlier text are cleared.
        vidFill(cell, kBlank, attr, in.width);
        const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), in.width));
        vidPutText(cell, text.data(), attr, n);
    }
    // How many match, on the lower edge of the frame beside the prompt.
    const std::string count = " " + std::to_string(matches.size()) + " of " + std::to_string(total) + " ";
    const Rect& out = list.win->outer;
    // The 4 leaves the two corners and one edge cell on either side of the count; a count that
    // does not fit is left out.
    if (static_cast<int>(count.size()) + 4 <= out.width) {
        // The edge drawn again first, so that a shorter count leaves nothing of a longer one.
        const std::uint8_t* edge = vidCell(out.left + 1, out.bottom);
        // The cell at out.left + 1 can serve as the pattern because the count never covers it: at
        // its widest, out.width - 4, the count begins at out.left + 2.
        vidFill(vidCell(out.left + 2, out.bottom), edge[0], edge[1],
                static_cast<std::uint16_t>(out.width - 3));
        vidPutText(vidCell(static_cast<std::int16_t>(out.right - 1 - static_cast<int>(count.size())), out.bottom),
                   count.data(), list.win->colours[kColFrame], static_cast<std::uint16_t>(count.size()));
    }
}

}  // namespace

// Joins the keywords into one block with a zero byte after each, so that a single scan can search
// them all. For "ls" and "cp" the offsets pushed are 3 and 6, each just past a zero byte.
IndexKeywords::IndexKeywords(const std::vector<std::string>& words) {
    std::size_t bytes = 0;
    for (const std::string& w : words) bytes += w.size() + 1;
    spelt_.reserve(bytes);
    starts_.reserve(words.size() + 1);
    for (const std::string& w : words) {
        spelt_ += w;
        spelt_ += '\0';
        starts_.push_back(static_cast<std::uint32_t>(spelt_.size()));
    }
    folded_ = inCapitals(spelt_);
}

// Matches come out by rank, and in keyword order within a rank: rank 0 goes straight into out, the
// other two are collected apart and appended at the end.
void indexNarrow(const IndexKeywords& keywords, std::string_view typed, std::vector<int>& out) {
    out.clear();
    const std::string text = inCapitals(typed);
    // A zero byte in the typed text could otherwise match across the border between two keywords
    // in the scan below.
    if (text.find('\0') != std::string::npos) return;  // no keyword holds a zero byte
    if (text.empty()) {
        out.resize(keywords.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(i);
        return;
    }
    // The parts are views into text, which must stay unchanged while they are in use. Runs of
    // blanks yield no empty parts.
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) parts.push_back(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }
    std::vector<int> wordStarts;
    std::vector<int> inside;
    const auto place = [&](std::size_t i) {
        switch (matchRank(keywords.folded(i), text, parts)) {
        case 0: out.push_back(static_cast<int>(i)); break;
        case 1: wordStarts.push_back(static_cast<int>(i)); break;
        case 2: inside.push_back(static_cast<int>(i)); break;
        default: break;
        }
    };
    // Only blanks were typed, so there is no word to scan for. Keywords that begin with those
    // blanks come first and the rest get rank 1, so none is dropped.
    if (parts.empty()) {
        for (std::size_t i = 0; i < keywords.size(); ++i) place(i);
    } else {
        // Only a keyword that holds the longest typed word can hold them all: one scan
        // of the text of every keyword finds those, and each is ranked.
        const std::string_view longest = *std::max_element(
            parts.begin(), parts.end(), [](auto a, auto b) { return a.size() < b.size(); });
        const std::string& all = keywords.folded_;
        const std::vector<std::uint32_t>& starts = keywords.starts_;
        std::size_t i = 0;
        // After a hit the scan jumps to the next keyword, so one that holds the word twice is
        // still placed once. With LS, CP and LSOF the starts are 0, 3, 6 and 11: LS is found at 0,
        // the scan resumes at 3, finds 6, moves i to 2 and stops at 11.
        for (std::size_t from = 0; from < all.size();) {
            const void* hit =
                memmem(all.data() + from, all.size() - from, longest.data(), longest.size());
            if (!hit) break;
            const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - all.data());
            while (starts[i + 1] <= at) ++i;
            place(i);
            from = starts[i + 1];
        }
    }
    out.insert(out.end(), wordStarts.begin(), wordStarts.end());
    out.insert(out.end(), inside.begin(), inside.end());
}

// Extends the typed text to the longest beginning shared by all keywords that start with it,
// compared in capitals but returned in the first one's spelling: "pri" with "printf" and
// "PRINCIPAL" gives "prin". Without such a keyword the text comes back unchanged.
std::string indexComplete(const IndexKeywords& keywords, std::string_view typed) {
    const std::string text = inCapitals(typed);
    std::size_t first = keywords.size();
    std::size_t shared = 0;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const std::string_view w = keywords.folded(i);
        if (!w.starts_with(text)) continue;
        if (first == keywords.size()) {
            first = i;
            shared = w.size();
            continue;
        }
        const std::string_view firstWord = keywords.folded(first);
        std::size_t n = 0;
        while (n < shared && n < w.size() && firstWord[n] == w[n]) ++n;
        shared = n;
    }
    if (first == keywords.size()) return std::string(typed);
    return std::string(keywords[first].substr(0, shared));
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
        // Taken from the answer and not from the size of found, because the search is asked for no
        // more than kLibraryListed results.
        total = answer.total;
        shown.clear();
        for (const AproposResult& r : found) {
            // Cutting to 22 bytes and padding to 24 starts every label in the same column with at
            // least two blanks before it. shown[i] must stay the line for found[i], as the
            // accepting key uses one index for both.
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

// Returns true only when a match was accepted. file is then empty for a keyword of the open card
// file, or the path of the card file that holds a library keyword. On false, keyword is left as it
// was.
bool indexPrompt(Viewer& v, std::string& keyword, std::string& file) {
    file.clear();
    Status listed = errOk;
    const IndexKeywords keywords = [&] {
        std::vector<std::string> words;
        listed = keywordList(v.file, words);
        return IndexKeywords(words);
    }();
    KeywordList list;
    if (!keywords.empty()) openList(list, v);
    Prompt p;
    if (!promptOpen(p, v, "Index: ")) {
        if (list.win) winClose(list.win);
        return false;
    }
    // No list was opened in this case, so the prompt is all there is to close.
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
        // The library search has already selected the entries, so matches simply counts 0, 1, 2
        // and so on, which lets drawing and choosing work alike in both scopes.
        matches.resize(scope.shown.size());
        for (std::size_t i = 0; i < matches.size(); ++i) matches[i] = static_cast<int>(i);
    };
    narrow();
    bool chosen = false;
    for (bool done = false; !done;) {
        if (!scope.library)
            drawList(list, keywords, matches, keywords.size(), "(no keyword holds this text)");
        else
            drawList(list, scope.shown, matches, scope.total,
                     p.text.empty() ? "(type words to look them up across the help library)"
                                    : "(nothing in the help library holds these words)");
        promptDraw(p);
        const std::uint16_t key = keyWait(0);
        const int count = static_cast<int>(matches.size());
        // A break leads to the new narrowing below the switch, which also resets the choice; a
        // continue skips it, so that moving through the list keeps its place.
        switch (promptEdit(p, key)) {
        case PromptEdit::accepted:
            // With no match there is nothing to accept, and the prompt stays open.
            if (count > 0) {
                const auto at = static_cast<std::size_t>(matches[static_cast<std::size_t>(list.chosen)]);
                if (scope.library) {
                    keyword = scope.found[at].keyword;
                    file = scope.found[at].path;
                    importAgainIfChanged(file);
                } else {
                    keyword = std::string(keywords[at]);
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
                // The outer max must come last: with no matches count - 1 is -1, and chosen still
                // ends at 0.
                list.chosen = std::max(std::min(list.chosen, count - 1), 0);
            }
            continue;
        }
        narrow();
        // The old position means nothing in the new matches, so the choice returns to the first,
        // which in file scope is the best ranked.
        list.chosen = 0;
        list.first = 0;
    }
    promptClose(p);
    if (list.win) winClose(list.win);
    return chosen;
}

}  // namespace lv

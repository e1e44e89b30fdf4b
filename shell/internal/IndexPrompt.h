#pragma once
// The index prompt: the keywords of the loaded card file, narrowed while the user
// types, one of them chosen with the arrow keys, completed with Tab.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct Viewer;

// The keywords of a card file as the prompt lists them: read once when it opens,
// kept as spelt and folded to capitals (a-z as A-Z, as keywords compare), each
// in one buffer, so that narrowing them is a scan of one block of text.
class IndexKeywords {
public:
    IndexKeywords() = default;
    explicit IndexKeywords(const std::vector<std::string>& words);

    std::size_t size() const { return starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    // Keyword i as spelt.
    std::string_view operator[](std::size_t i) const { return slice(spelt_, i); }
    // Keyword i in capitals.
    std::string_view folded(std::size_t i) const { return slice(folded_, i); }

private:
    friend void indexNarrow(const IndexKeywords& keywords, std::string_view typed,
                            std::vector<int>& out);
    std::string_view slice(const std::string& text, std::size_t i) const {
        return std::string_view(text).substr(starts_[i], starts_[i + 1] - starts_[i] - 1);
    }
    // Keyword i is [starts_[i], starts_[i + 1] - 1) of each, a zero byte after it.
    std::string spelt_;
    std::string folded_;
    std::vector<std::uint32_t> starts_{0};
};

// The keywords that hold typed, a-z taken as A-Z as keywords compare, best first:
// those that begin with it, then those where each typed word begins a word of the
// keyword ("sort" finds "numeric sort", "sort num" too), then those that hold each
// typed word anywhere; each group in the order given. Indexes into keywords; every
// keyword when typed is empty.
void indexNarrow(const IndexKeywords& keywords, std::string_view typed, std::vector<int>& out);

// What Tab makes of typed: the longest beginning shared by every keyword that begins
// with typed (spelt as the first of them), or typed itself when none does.
std::string indexComplete(const IndexKeywords& keywords, std::string_view typed);

// Runs the prompt over the card window. True with the chosen keyword in keyword
// (and, when it was chosen across the help library, its card file in file, else
// file empty); false when the user cancelled or nothing can be listed (which it
// says). Ctrl-L, named on the prompt's line, switches between the keywords of the
// file and everything the help library holds on the words typed (shell/Apropos).
bool indexPrompt(Viewer& v, std::string& keyword, std::string& file);

}  // namespace lv

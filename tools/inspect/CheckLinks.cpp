/*
 * Finds the links to other card files that would miss: no such file, a card number out of range, a
 * keyword its index lacks. gather takes the marked-up texts one at a time and files their links
 * under the name of the file they lead to; warnings, called once the texts are in, scans the files
 * named and judges the links into each together. A file that many links share is thus not scanned
 * anew for each of them. The verdicts are put back into the order of gathering before they are
 * listed.
 */
#include "tools/inspect/internal/CheckLinks.h"

#include <algorithm>
#include <string_view>

#include "base/LinkCommand.h"
#include "cardfile/Keyword.h"
#include "cardfile/Path.h"
#include "codec/HiddenText.h"
#include "tools/common/FileIo.h"
#include "tools/common/MessageText.h"
#include "tools/inspect/internal/TextRender.h"

namespace lv::tool {

// The name is taken from the directory of the file that holds the link: the separator stays on the
// part that is kept, and a path without one adds nothing before the name.
std::string linkedFilePath(const std::string& path, const std::string& name) {
    const std::size_t slash = path.rfind(kPathSeparator);
    return cardFileName(slash == std::string::npos ? name : path.substr(0, slash + 1) + name);
}

// A text is entered in parts_ only with its first link to another file, so the last part is the
// right one for the links that follow it.
void FileLinks::gather(const std::string& where, std::int32_t at, const TextMarkup& text) {
    bool any = false;
    for (const auto& line : text.lines) {
        for (const TextPiece& piece : line) {
            if (!piece.link || piece.continued || piece.target != cmdOtherFile) continue;
            if (!any) parts_.push_back({where, at});
            any = true;
            char name[kLinkTextSize];
            char keyword[kLinkTextSize];
            std::int16_t number = 0;
            const std::int16_t flags = parseLinkText(name, keyword, number, piece.hidden.c_str());
            // links_.size() is the index the link is about to get, so this comes before the
            // push_back.
            byName_[cardFileName(name)].push_back(links_.size());
            links_.push_back(
                {parts_.size() - 1, piece.hidden, flags, number, flags == 5 ? keyword : ""});
        }
    }
}

namespace {

// The keywords the links into one file ask for, and whether the file's index holds
// each: by their bytes folded, which are the same exactly when the index takes two
// keywords for one.
class Keywords {
public:
    explicit Keywords(const std::vector<std::string_view>& wanted) {
        for (std::string_view word : wanted) fold(words_.emplace_back(word));
        // Sorted for the binary search in find. Wanted words that fold alike become one entry, and
        // found_ is sized only after they have merged.
        std::sort(words_.begin(), words_.end());
        words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
        found_.assign(words_.size(), false);
    }

    void see(std::string_view word) {
        if (words_.empty()) return;
        const auto it = find(word);
        if (it != words_.end()) found_[static_cast<std::size_t>(it - words_.begin())] = true;
    }

    bool found(std::string_view word) {
        const auto it = find(word);
        return it != words_.end() && found_[static_cast<std::size_t>(it - words_.begin())];
    }

private:
    static void fold(std::string& word) {
        for (char& c : word) c = static_cast<char>(keywordFold(c));
    }

    // Folded in one buffer kept from word to word: a keyword seen costs no allocation.
    std::vector<std::string>::const_iterator find(std::string_view word) {
        fold(scratch_.assign(word));
        const auto it = std::lower_bound(words_.begin(), words_.end(), scratch_);
        return it != words_.end() && *it == scratch_ ? it : words_.end();
    }

    std::vector<std::string> words_;  // sorted
    std::vector<bool> found_;
    std::string scratch_;
};

std::size_t cardCount(const CardFileScan& s) {
    if (!s.cardFile) return 0;
    // The count comes from the file, so it is bounded before the cast: -1 gives 0 here, not a huge
    // size.
    return static_cast<std::size_t>(std::clamp<std::int32_t>(
        s.card.cardCount, 0, static_cast<std::int32_t>(format::kMaxCards)));
}

// What is wrong with a link into other, empty when nothing is.
std::string verdict(std::int16_t flags, std::int16_t number, const std::string& keyword,
                    const std::string& target, const CardFileScan& other, Keywords& keywords) {
    const std::size_t cards = cardCount(other);
    if (other.openStatus < 0) return "no card file " + escapeControls(target);
    // A file with problems but some cards still goes on to the tests below.
    if (!other.problems.empty() && cards == 0)
        return escapeControls(target) + " is not a card file the viewer reads";
    // Numbers count from 1. A 0 needs the test of its own, since as a size it exceeds no count;
    // with 10 cards, 11 is the first too high.
    if (flags == 4 && (number < 1 || static_cast<std::size_t>(number) > cards))
        return escapeControls(target) + " has no card " + std::to_string(number) + " (it has " +
               std::to_string(cards) + "); the viewer shows its first";
    if (flags == 5 && !keywords.found(keyword))
        return escapeControls(target) + " has no keyword " + renderQuoted(keyword, '\'') +
               "; the viewer shows its first card";
    return {};
}

}  // namespace

std::vector<Problem> FileLinks::warnings(const std::string& path) const {
    std::vector<std::string> verdicts(links_.size());
    for (const auto& [name, linkIndexes] : byName_) {
        const std::string target = linkedFilePath(path, name);
        std::vector<std::string_view> wanted;
        for (std::size_t i : linkIndexes)
            if (links_[i].flags == 5) wanted.push_back(links_[i].keyword);
        Keywords keywords(wanted);
        // The scan reports the index's words through see, which holds keywords by reference; found
        // can answer only once the scan is done.
        const KeywordSeen see = [&keywords](std::string_view word) { keywords.see(word); };
        // Links by number or to the file alone need its keyword index only where it has no
        // cards: there a problem in the index makes it a file the viewer does not read.
        CardFileScan other = scanLinkTarget(target, wanted.empty() ? KeywordSeen{} : see);
        if (wanted.empty() && other.cardFile && cardCount(other) == 0 && other.problems.empty())
            other = scanLinkTarget(target, see);
        for (std::size_t i : linkIndexes) {
            const Link& l = links_[i];
            verdicts[i] = verdict(l.flags, l.number, l.keyword, target, other, keywords);
        }
    }
    std::vector<Problem> warnings;
    for (std::size_t i = 0; i < links_.size(); ++i) {
        if (verdicts[i].empty()) continue;
        const Part& part = parts_[links_[i].part];
        warnings.push_back(
            {part.where, part.at,
             "warning: link " + renderQuoted(links_[i].hidden, '\'') + ": " + verdicts[i]});
    }
    return warnings;
}

}  // namespace lv::tool

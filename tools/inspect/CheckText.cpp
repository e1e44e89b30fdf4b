/*
 * Puts what is wrong with one decoded text into words, first what concerns the text as a whole,
 * then its links one by one.
 */
#include "tools/inspect/internal/CheckText.h"

#include "base/LinkCommand.h"
#include "cardfile/Format.h"

namespace lv::tool {

std::vector<std::string> textMarkupProblems(const TextMarkup& m, const DecodedText& d,
                                            std::size_t cards) {
    std::vector<std::string> out;
    const auto count = [](int n, const char* what) { return std::to_string(n) + " " + what; };
    if (d.stoppedEarly)
        out.push_back("its text does not decode to its end: a code leads outside the tree");
    if (m.strayLinkEnds) out.push_back(count(m.strayLinkEnds, "link ends outside a link"));
    if (m.unclosedLinks)
        out.push_back(
            count(m.unclosedLinks, "links without a link end (the viewer does not record them)"));
    if (m.linksAcrossLines) out.push_back(count(m.linksAcrossLines, "links run over a line end"));
    if (m.cutInLink) out.push_back("the text ends inside a link's target or hidden text");
    // Links count from 0 over the whole text, while the line shown counts from 1. A continued
    // piece takes no number, so a link split into pieces counts once.
    std::size_t n = 0;
    for (std::size_t l = 0; l < m.lines.size(); ++l) {
        for (const auto& p : m.lines[l]) {
            if (!p.link || p.continued) continue;
            const std::string link =
                "link " + std::to_string(n++) + " (line " + std::to_string(l + 1) + "): ";
            // Targets count from 0 and messages from 1: in a file of 10 cards, target 10 is the
            // first beyond and is shown as card 11. The sign is tested before the cast, which
            // would make a negative target huge.
            if (p.target >= 0 && static_cast<std::size_t>(p.target) >= cards) {
                out.push_back(link + "leads to card " + std::to_string(p.target + 1) +
                              ", beyond the file's " + std::to_string(cards) + " cards");
            }
            if (p.target != cmdOtherFile) continue;
            bool printable = true;
            for (char c : p.hidden) printable = printable && c >= 0x20 && c <= 0x7E;
            // A comma in first place leaves no name before it, so it counts as no name, like an
            // empty text.
            if (p.hidden.empty() || p.hidden[0] == ',') {
                out.push_back(link + "a link to another card file without a file name");
            } else if (p.hidden.size() > format::kKeywordMax) {
                out.push_back(link + "its hidden text has " + std::to_string(p.hidden.size()) +
                              " characters; the viewer reads 79");
            }
            // Outside the chain above, so that one link can be listed for its length and for its
            // characters.
            if (!printable) out.push_back(link + "its hidden text holds control characters");
        }
    }
    return out;
}

}  // namespace lv::tool

/*
 * Walks a card's encoded symbols once and splits them into visible lines and links. A link's shown
 * words also go into the line it starts on, whose number counts from 0.
 */
#include "LaidOutText.h"

#include "cardfile/Format.h"

namespace lv::import::test {

SeenCard seeCard(const CardDraft& card) {
    SeenCard seen;
    std::string line;
    const auto& t = card.text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == format::kSymLineEnd) {
            seen.lines.push_back(line);
            line.clear();
        } else if (t[i] == format::kSymLinkStart && i + 2 < t.size()) {
            SeenLink link;
            // The target is stored low byte first and is signed: 0xF7, 0xFF makes 0xFFF7, which is
            // -9.
            link.target = static_cast<std::int16_t>(t[i + 1] | (t[i + 2] << 8));
            link.line = seen.lines.size();
            for (i += 3; i < t.size() && t[i] < format::kSymHiddenEnd; ++i) link.hidden += static_cast<char>(t[i]);
            for (++i; i < t.size() && t[i] != format::kSymLinkEnd; ++i) link.shown += static_cast<char>(t[i]);
            line += link.shown;
            seen.links.push_back(link);
        } else {
            line += static_cast<char>(t[i]);
        }
    }
    // Text after the last line end still counts as a line, but an empty rest adds none.
    if (!line.empty()) seen.lines.push_back(line);
    return seen;
}

int cardTitled(const CardFileDraft& file, const std::string& title) {
    for (std::size_t i = 0; i < file.cards.size(); ++i) {
        if (file.cards[i].title == title) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace lv::import::test

#pragma once
// The commands of the viewer's own keys beyond its first ones (search, index prompt, help,
// the node and card keys of info and less): each asks what it needs in a prompt and
// says where the navigation loop goes next, or that it stays where it is.

#include <cstdint>
#include <string>

#include "shell/internal/Search.h"

namespace lv {

struct Viewer;

struct ViewerJump {
    enum class Kind : std::uint8_t {
        stay,     // cancelled or nothing found: card, link and history as they were
        match,    // to a search match
        keyword,  // to a keyword's card, as a keyword jump request goes
        file,     // into another card file, as a link there goes (at keyword when given)
        link,     // follow a link of the card, as Enter on it does
        card,     // to a card of this file, from its top
    };
    Kind kind = Kind::stay;
    SearchMatch match;
    std::string keyword;
    std::string file;
    std::int16_t target = 0;  // the link (link) or the card (card)
};

// A result of selectLink that is one of these commands.
bool isViewerCommand(std::int16_t choice);

ViewerJump viewerCommand(Viewer& v, std::int16_t command);

}  // namespace lv

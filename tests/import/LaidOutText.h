#pragma once
// Reading a laid-out card file back as a reader sees it: each card's visible
// lines and its links, taken from the symbols the compiler encoded.

#include <cstdint>
#include <string>
#include <vector>

#include "codec/Compile.h"

namespace lv::import::test {

struct SeenLink {
    std::string shown;
    std::int16_t target = 0;
    std::string hidden;
    std::size_t line = 0;
};

struct SeenCard {
    std::vector<std::string> lines;
    std::vector<SeenLink> links;
};

SeenCard seeCard(const CardDraft& card);

// The card whose title is `title`, or -1.
int cardTitled(const CardFileDraft& file, const std::string& title);

}  // namespace lv::import::test

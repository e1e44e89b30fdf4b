#pragma once
// The keyword index as the writer builds it: a search tree of keyword nodes.

#include <cstdint>
#include <string>
#include <vector>

#include "cardfile/Keyword.h"  // keywordCompare: the order the tree is built in

namespace lv {

struct WriterKeyword {
    std::string word;              // 1..79 bytes, no zero byte
    std::uint16_t card = 0;
    std::uint16_t line = 0;        // the card's line it lands on (0: its top)
};

// Keyword index nodes, each a keyword node record (count, entries, string
// area) of at most 1024 bytes, with children already written: appends them to
// the image and returns the root's offset. Keywords may come in any order;
// two that compare equal throw. When any keyword has a line, every node ends in
// a places part; otherwise the nodes are as files before places were.
std::int32_t keywordTreeWrite(std::vector<std::uint8_t>& image,
                              const std::vector<WriterKeyword>& keywords,
                              std::vector<std::int32_t>* nodeOffsets = nullptr);

}  // namespace lv

#pragma once
// Card files for tests: a CardFileDraft compiled into a file, and card file images
// changed as another writer or damage would.

#include <cstdint>
#include <string>
#include <vector>

#include "base/LinkCommand.h"
#include "codec/Compile.h"
#include "support/pc/TempFiles.h"

namespace lv::test {

// A link target below every command: the viewer does not support it.
constexpr std::int16_t kUnknownCommand = -12;

// compileCardFile of fileDraft, written to dir/name; returns the path.
std::string writeCardFile(const CardFileDraft& fileDraft, const std::string& dir,
                          const std::string& name);

// Where card's Chain begins in a card file image (through its card index), so a test
// can damage that card alone.
std::int32_t cardChainOffset(const std::vector<std::uint8_t>& image, int card);

// The image with card's record stored again at its end in blocks of blockBytes
// bytes each (the last one shorter), as another writer may store it; the card
// index and the header's file length are changed to match.
std::vector<std::uint8_t> withCardInSmallBlocks(std::vector<std::uint8_t> image, int card,
                                                std::uint8_t blockBytes);

// Plain text lines as card text, a line end between each two.
Symbols linesText(const std::vector<std::string>& lines);

// A card file of plain cards: each string is one card's text, where '\n' ends a line.
CardFileDraft simpleDraft(const std::vector<std::string>& texts, const std::string& title = "Test");

// A text decoded as the viewer's table builder reads it: symbols up to the end
// of the data, realigning after every line end (not after a 10 that is a link
// target byte or hidden text), with the byte offset of every line start.
struct DecodedText {
    Symbols symbols;
    std::vector<std::uint16_t> lines;  // first entry 0
};
DecodedText decodeText(const std::uint8_t* data, std::size_t length,
                       const std::vector<std::uint8_t>& tree);

}  // namespace lv::test

#pragma once
// Card files for tests: a temporary folder that removes itself, and a
// CardFileDraft compiled into a file there.

#include <cstdint>
#include <string>
#include <vector>

#include "base/LinkCommand.h"
#include "codec/Compile.h"

namespace lv::test {

// A link target below every command: the viewer does not support it.
constexpr std::int16_t kUnknownCommand = -12;

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

// Writes bytes to dir/name (replacing it) and returns that path. Fails the
// running test (and throws) when the file cannot be written.
std::string writeBytes(const std::vector<std::uint8_t>& bytes, const std::string& dir,
                       const std::string& name);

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

// The whole contents of a file (empty when it cannot be read).
std::vector<std::uint8_t> readBytes(const std::string& path);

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

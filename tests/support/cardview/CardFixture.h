#pragma once
// A MemoryPc with a Viewer that has its tables, a window stack, and a card file
// compiled from a CardFileDraft (or laid out from raw records) loaded into it.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/ErrorCodes.h"
#include "cardfile/Writer.h"
#include "cardview/CardLoad.h"
#include "codec/Compile.h"
#include "codec/Encoder.h"
#include "support/codec/TestCards.h"
#include "support/screen/ScreenFixture.h"
#include "viewer/Viewer.h"

namespace lv {
inline void PrintTo(const LinkEntry& e, std::ostream* os) {
    *os << "{" << e.startCol << "," << e.line << "," << e.endCol << "," << e.target << "}";
}
}  // namespace lv

namespace lv::test {

class CardFixture : public ScreenFixture {
protected:
    CardFixture();
    ~CardFixture() override;

    // Compiles the card file, writes it and loads it into the Viewer (the tables the
    // viewer should compute are in `compiled`).
    void loadFile(const CardFileDraft& fileDraft);
    // Writes an image (possibly damaged) and loads it.
    void loadImage(const std::vector<std::uint8_t>& image);
    // The loaded image with the card's header line count replaced.
    std::vector<std::uint8_t> withCardLines(std::int16_t card, std::int16_t lines) const;

    // cardLoad of card (0-based).
    Status loadCard(std::uint16_t card);
    // cardShow as the navigation loop calls it.
    Status show();
    // loadFile, loadCard(card) and show; fails the test on an error.
    void open(const CardFileDraft& fileDraft, std::uint16_t card = 0);

    // Interior cells of the card window.
    std::uint8_t ch(int col, int row) const;
    std::uint8_t attr(int col, int row) const;
    // A whole interior row, or len cells of it from col.
    std::string row(int r, int col = 0, int len = -1) const;
    int innerWidth() const;
    int innerHeight() const;
    std::uint8_t colour(int role) const;

    Viewer& v;
    // The card window's frame: a single line with save-under, easy to read back.
    std::uint16_t winFlags = 0x0101;
    TempDir dir;
    CompiledCardFile compiled;
    std::vector<std::uint8_t> image;
};

// A card of lines of plain text.
CardDraft plainCard(const std::vector<std::string>& lines, std::uint8_t defaultLink = 0);

// n lines "line 0", "line 1", ...
CardDraft numberedLines(int n);

// A code of 8 bits for every symbol.
const PrefixCode& uniformCode();

// Raw card records laid out with the uniform code's tree.
CardFileParts rawParts(const std::vector<std::vector<std::uint8_t>>& cards,
                       const std::vector<std::uint8_t>& bar = {});

}  // namespace lv::test

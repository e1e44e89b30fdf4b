#pragma once
// Whole-viewer tests: a fresh MemoryPc with a prepared screen, every global of the
// viewer at its start value, card files in a temporary folder, and lvMain run on a
// key script. The screen is recorded each time the viewer reads a key, so a test
// can look at every card and box the user saw.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "codec/Compile.h"
#include "pc/MemoryPc.h"
#include "screen/Keyboard.h"
#include "shell/Main.h"
#include "support/codec/TestCards.h"

namespace lv {

namespace keys {
// Letters as typed, before the viewer upper-cases them (the rest: screen/Keyboard.h).
constexpr std::uint16_t q = 0x1071;
constexpr std::uint16_t e = 0x1265;
constexpr std::uint16_t p = 0x1970;
constexpr std::uint16_t n = 0x316E;
constexpr std::uint16_t h = 0x2368;
constexpr std::uint16_t i = 0x1769;
}  // namespace keys

// The displayed page and the cursor at one moment.
struct Screen {
    std::vector<std::uint8_t> cells;  // 4000 bytes at 80 x 25, character then attribute
    int cursorCol = 0;
    int cursorRow = 0;
    int cols = 80;                // the screen's width
    CellArea view{0, 0, 79, 24};  // what the display showed of it

    int rows() const { return static_cast<int>(cells.size()) / 2 / cols; }
    std::uint8_t charAt(int col, int row) const {
        return cells[static_cast<std::size_t>(row * cols + col) * 2];
    }
    std::uint8_t attrAt(int col, int row) const {
        return cells[static_cast<std::size_t>(row * cols + col) * 2 + 1];
    }
    std::string rowText(int row) const;
    // Where text first stands, row by row from the top; col and row -1 when nowhere.
    struct Cell {
        int col;
        int row;
    };
    Cell find(const std::string& text) const;
    bool shows(const std::string& text) const { return find(text).row >= 0; }
    // Attribute of the first cell of text; -1 when it is not on the screen.
    int attrOf(const std::string& text) const;
};

// A MemoryPc that records the screen before handing out each key.
class RecordingPc : public MemoryPc {
public:
    std::uint16_t readKey() override;
    Screen screen() const;
    std::vector<Screen> seen;  // seen[i]: the screen when key i was read
    // Called with i before key i is handed out (after its screen is recorded), so a
    // test can change the world while the viewer runs.
    std::function<void(std::size_t)> beforeKey;
};

class ViewerFixture : public ::testing::Test {
protected:
    ViewerFixture();
    ~ViewerFixture() override;

    // Fills the screen with a pattern (every cell unlike its neighbours) and
    // places the cursor; this is the screen as found.
    void prepareScreen(int cursorCol = 5, int cursorRow = 20);
    // Writes text into the screen as found.
    void putScreenText(int col, int row, const std::string& text, std::uint8_t attr = 0x07);

    std::string writeCard(const CardFileDraft& fileDraft, const std::string& name);

    // Runs lvMain with "lv" and args on the key script; returns the exit status.
    int run(const std::vector<std::string>& args, std::initializer_list<std::uint16_t> script);
    int run(const std::vector<std::string>& args, const std::vector<std::uint16_t>& script);

    // The screen now, and at key i of the script.
    Screen now() const { return machine.screen(); }
    const Screen& atKey(std::size_t i) const;

    // The screen is exactly as found, cells and cursor.
    ::testing::AssertionResult screenRestored() const;
    // Cells that differ from the screen as found, outside the rectangle given
    // (inclusive bounds; an empty rectangle by default).
    int changedOutside(int left = 0, int top = 0, int right = -1, int bottom = -1) const;

    RecordingPc machine;
    test::TempDir dir;
    Screen found;  // the screen as found
};

// A card whose text is the given lines.
CardDraft plainCard(const std::vector<std::string>& lines, const std::string& title = "card");

// A card file with the given title, text area and cards.
CardFileDraft cardFileOf(const std::string& title, std::vector<CardDraft> cards,
                         std::int16_t textWidth = 40, std::int16_t textHeight = 10);

using test::cardChainOffset;

}  // namespace lv

#pragma once
// Brings a terminal to the state of a cell screen (80 x 25, or the region's size): it keeps what the
// terminal shows, compares, and produces only the bytes for what changed
// (cursor moves, attribute changes, glyphs), using the terminal's scroll region
// when whole rows moved up or down. Of the ways to get there (scrolling, erasing
// the screen in one colour first, or neither) it sends the one of fewest bytes.
// Pure: cells in, bytes out. Which cells are shown, and where on the terminal,
// is a ScreenRegion.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/TextMode.h"
#include "terminal/ScreenRegion.h"
#include "terminal/Sgr.h"

namespace lv {

struct WriterOptions {
    ColourDepth colours = ColourDepth::sixteen;
    bool utf8 = true;
    // Erasing (and scrolling in rows) gives the current background colour, as
    // xterm does; without it erased cells take the terminal's own colours.
    bool backgroundErase = true;
};

class ScreenWriter {
public:
    explicit ScreenWriter(WriterOptions options = {});

    // The terminal's size and the region of it that shows the screen (by
    // default the top left). What it shows is forgotten: the next update redraws
    // every cell of the region and, when the writer owns the terminal, clears
    // the rest of it. A writer that does not own it (the screen drawn over the
    // normal screen, in place) writes nothing outside the region, erases no more
    // than cells of it and scrolls no rows that would reach the terminal's
    // history.
    void setSize(int cols, int rows);
    void setSize(int cols, int rows, const ScreenRegion& region, bool ownsTerminal);
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    const ScreenRegion& region() const { return region_; }

    // The terminal shows these cells in the region (the screen as found, drawn
    // over in place).
    void assumeShown(const std::uint8_t* cells);

    // Clears the terminal: the bytes to send when the screen is fresh (say,
    // just after switching to the alternate screen).
    std::string clear();
    // What the terminal shows is unknown (after a suspend, say).
    void forget();

    // The bytes that bring the terminal to cells (the region's screen: rows of its width)
    // with the text cursor at (col, row), hidden when that lies off the part
    // of the screen that the terminal can show. Empty when nothing changed.
    std::string update(const std::uint8_t* cells, int cursorCol, int cursorRow);

    // Rows top to bottom of cells as plain lines for the normal screen (after the
    // program, say): attributes as SGR, trailing blanks left out, CR LF after each.
    std::string lines(const std::uint8_t* cells, int top, int bottom) const;

    // The SGR sequence that sets the look of an attribute byte from any state
    // (only changes are sent while drawing).
    const std::string& sgr(std::uint8_t attr) const { return look_->sgr[attr]; }
    // The bytes of a cell's character as the terminal is sent them: never a
    // control byte.
    std::string glyph(std::uint8_t ch, std::uint8_t attr) const;

private:
    // A cell as far as the terminal's look of it goes: cells of equal keys look
    // the same (a blank shows only its background), so a row compares as its keys.
    using CellKey = std::uint32_t;
    static constexpr CellKey kUnknownCell = 0x20000;
    static bool blankChar(std::uint8_t ch) { return ch == 0x20 || ch == 0x00; }
    // A run of blanks at least this long is erased (ECH) rather than written.
    static constexpr int kEraseMin = 8;
    struct Scroll {
        int top = 0;
        int bottom = 0;
        int lines = 0;  // > 0: rows move up, < 0: down, 0: none
    };
    // One way of bringing the terminal to the new cells.
    struct Plan {
        Scroll scroll;
        bool eraseAll = false;
        std::uint8_t fill = 0;  // the attribute erased or scrolled-in cells are to look like
    };
    static constexpr int kScrollTrials = 3;
    static constexpr int kPlansMax = 2 * kScrollTrials + 3;
    // What the terminal has: everything a trial of a plan changes, so that it can
    // be put back for the next trial.
    struct Terminal {
        std::vector<CellKey> shown;  // the screen's cells as the terminal shows them, row after row
        // The hash of each row of shown in the region, where not stale (the row
        // changed since it was taken).
        std::vector<std::uint64_t> rowHash;
        std::vector<char> rowHashStale;
        bool outsideDirty = false;  // the terminal beyond the region may hold junk
        bool sgrKnown = false;
        std::uint8_t sgrAttr = 0;
        bool cursorKnown = false;
        int curCol = 0;  // terminal cell
        int curRow = 0;
        int cursorShown = -1;  // -1 unknown, 0 hidden, 1 shown
        int regionTop = -1;    // the scroll region the terminal has (screen rows), -1 unknown
        int regionBottom = -1;
    };

    int firstCol() const { return region_.cols.first; }
    int endCol() const { return region_.cols.first + region_.cols.count; }
    int firstRow() const { return region_.rows.first; }
    int endRow() const { return region_.rows.first + region_.rows.count; }
    int terminalCol(int col) const { return col - firstCol() + region_.cols.at; }
    int terminalRow(int row) const { return row - firstRow() + region_.rows.at; }
    bool regionIsTerminal() const;
    bool scrollable(int top, int bottom) const;
    void appendGlyph(std::string& out, std::uint8_t ch, std::uint8_t attr) const {
        if (look_->options.colours == ColourDepth::mono && monoHidden(attr)) out += ' ';
        else if (look_->glyphBytes[ch] == 1) out += look_->glyph[ch][0];
        else out.append(look_->glyph[ch], look_->glyphBytes[ch]);
    }
    CellKey keyOf(std::uint8_t ch, std::uint8_t attr) const {
        if (blankChar(ch)) return 0x10000u | look_->blank[attr];
        return static_cast<CellKey>(ch) << 8 | look_->style[attr];
    }
    bool erasesTo(std::uint8_t attr) const;
    void prepareErase(std::uint8_t attr);
    std::uint8_t erasedAttr() const;

    // Choosing the plan (ScreenPlan.cpp). The keys and hashes of the new cells'
    // rows and of the shown rows are taken once for all the plans.
    void takeKeys(const std::uint8_t* cells);
    void shownChanged() { std::fill(term_.rowHashStale.begin(), term_.rowHashStale.end(), 1); }
    // Whether row newRow of the new cells is what the terminal showed at shownRow
    // when the update began (and shows wherever a scroll has taken it).
    bool rowMatches(int newRow, int shownRow) const {
        return newClass_[static_cast<std::size_t>(newRow)] ==
               shownClass_[static_cast<std::size_t>(shownRow)];
    }
    void classifyRows();
    int findScrolls(Scroll (&found)[kScrollTrials]);
    // The blanks of some rows of the new cells by attribute, and the attributes
    // among them.
    struct BlankCount {
        int ofAttr[256] = {};
        std::uint8_t seen[257] = {};  // one more: each cell writes the next place
        int seenCount = 0;
    };
    void countBlanks(const std::uint8_t* cells, int top, int bottom, BlankCount& blanks) const;
    std::uint8_t commonBlank(const BlankCount& blanks, int except = -1) const;
    int sourceRow(const Plan& plan, int row) const;
    struct RowLeast {
        std::size_t bytes = 0;
        std::size_t move = 0;
        int firstStyle = -1;  // of the first character left wrong, and of the last
        int lastStyle = -1;
    };
    RowLeast leastRowBytes(int row, int from, CellKey erased) const;
    const RowLeast& knownLeastRowBytes(int row, int from, CellKey erased);
    std::size_t firstBytes(const Plan& plan) const;
    std::size_t quickLeast(const Plan& plan) const;
    std::size_t leastBytes(const Plan& plan, int cursorCol, int cursorRow, std::size_t* leastAfter);

    // Drawing (ScreenWriter.cpp). False, and out_ unfinished, once out_ cannot end
    // within budget: leastAfter (when given) tells what each row on costs at least.
    bool render(const std::uint8_t* cells, const Plan& plan, int cursorCol, int cursorRow,
                std::size_t budget, const std::size_t* leastAfter = nullptr);
    void eraseAll(std::uint8_t fill);
    void applyScroll(const Scroll& s, std::uint8_t fill);
    void drawRow(const std::uint8_t* cells, int row);
    void moveTo(int col, int row);  // a screen cell
    void moveToTerminal(int col, int row);
    void setAttr(std::uint8_t attr) {
        if (term_.sgrKnown && look_->style[term_.sgrAttr] == look_->style[attr]) return;
        changeAttr(attr);
    }
    void changeAttr(std::uint8_t attr);
    void putCell(std::uint8_t ch, std::uint8_t attr, int col, int row);
    void clearOutside();

    // What the options make of each attribute and character, shared by copies of
    // the writer.
    struct Look {
        WriterOptions options;
        std::string sgr[256];
        std::string sgrOverNormal[256];  // from the terminal's own colours: no reset
        std::uint8_t style[256];         // attributes with the same SGR share a style
        std::uint8_t blank[256];         // attributes whose blanks look the same share this
        char glyph[256][4];              // the bytes sent for a character (UTF-8 or ASCII)
        std::uint8_t glyphBytes[256];
        // The fewest bytes a character may take: none for a blank, one on a
        // monochrome adapter (a hidden character is sent as a blank).
        std::uint8_t leastGlyphBytes[256];
    };
    std::shared_ptr<const Look> look_;
    int screenCols() const { return region_.screen.cols; }
    int screenRows() const { return region_.screen.rows; }
    std::size_t cellIndex(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(screenCols()) +
               static_cast<std::size_t>(col);
    }
    CellKey& shownAt(int row, int col) { return term_.shown[cellIndex(row, col)]; }
    CellKey shownAt(int row, int col) const { return term_.shown[cellIndex(row, col)]; }

    Terminal term_;
    int cols_ = kScreenCols;
    int rows_ = kScreenRows;
    ScreenRegion region_;
    bool ownsTerminal_ = true;
    std::string out_;
    // Scratch of update, kept for their capacity.
    std::vector<CellKey> newKeys_;        // the new cells' keys, as shown's
    std::vector<std::uint64_t> newHash_;  // a row's keys in the region, hashed
    // Rows of the same keys in the region, new or shown when the update began, are
    // of one class.
    std::vector<int> newClass_;
    std::vector<int> shownClass_;
    struct RowClass {
        std::uint64_t hash;
        const CellKey* keys;
    };
    std::vector<RowClass> classes_;
    std::vector<int> classSlots_;  // an open-addressed table of classes_ by hash
    // The fewest bytes of a new row drawn over blanks of any one colour: its
    // characters, and each stretch of blanks between two of them.
    std::vector<std::size_t> newBlankedBytes_;
    std::vector<char> newRowBlank_;  // a new row is blanks the terminal can erase to
    // The same of the last update's cells (last_.cells), for rows that come again.
    std::vector<CellKey> lastKeys_;
    std::vector<std::uint64_t> lastHash_;
    std::vector<std::size_t> lastBlankedBytes_;
    std::vector<char> lastRowBlank_;
    bool lastKeysValid_ = false;      // they are of last_.cells, in this region
    std::vector<char> rowUnchanged_;  // the terminal shows a new row where it is
    // findScrolls: the shown rows of each class (a list through nextShownOfClass_),
    // and the new rows held elsewhere, by how far (pairsAt_ where each distance starts).
    std::vector<int> shownOfClass_;
    std::vector<int> nextShownOfClass_;
    std::vector<std::size_t> pairsAt_;
    std::vector<std::size_t> pairFill_;
    std::vector<int> pairs_;
    BlankCount blanks_;
    // leastRowBytes of the rows for the plans so far, where many plans share them:
    // by the shift that brings a row from the shown one, or the look erased to.
    struct RowLeastMemo {
        std::uint64_t source = 0;
        std::vector<RowLeast> rows;
        std::vector<char> known;
    };
    std::vector<RowLeastMemo> rowLeastMemo_;
    std::size_t rowLeastMemoUsed_ = 0;
    std::vector<std::size_t> leastAfter_;  // a plan's least bytes from each row on, for every plan
    struct LastUpdate {
        bool valid = false;  // nothing has changed what the terminal shows since
        std::vector<std::uint8_t> cells;
        int cursorCol = 0;
        int cursorRow = 0;
    };
    LastUpdate last_;
    Terminal before_;  // the terminal before the trials
    Terminal best_;    // and after the best of them
    std::string bestOut_;
};

}  // namespace lv

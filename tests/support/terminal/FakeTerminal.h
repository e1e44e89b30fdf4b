#pragma once
// A small terminal that runs the bytes the screen writer sends and keeps the
// resulting screen: glyphs, the SGR in force for each cell, cursor (and the one
// saved), scroll region. Anything it does not understand, a control byte among the text or a
// cursor move off the screen, is recorded as a fault.

#include <string>
#include <string_view>
#include <vector>

namespace lv::test {

class FakeTerminal {
public:
    // backgroundErase: erased cells take the current background (as xterm's);
    // without it they take the default colours.
    FakeTerminal(int cols, int rows, bool backgroundErase = true);

    void run(std::string_view bytes);

    // The look SGR sequences give, -1 for the terminal's default colours.
    struct Pen {
        int fg = -1;
        int bg = -1;
        bool bold = false;
        bool underline = false;
        bool blink = false;
        bool reverse = false;
        bool operator==(const Pen&) const = default;
    };
    struct Cell {
        std::string glyph = " ";
        Pen pen;
    };
    // The pen an SGR sequence (ESC [ ... m) sets, from the default.
    static Pen penOf(std::string_view sgr);
    const Cell& at(int col, int row) const { return cells_[row * cols_ + col]; }
    int cursorCol() const { return col_; }
    int cursorRow() const { return row_; }
    bool cursorVisible() const { return cursorVisible_; }
    const std::vector<std::string>& faults() const { return faults_; }
    // Every cell's glyph of a row, joined.
    std::string rowText(int row) const;

private:
    void fault(std::string what);
    void csi(std::string_view params, char final);
    static void sgr(Pen& pen, std::string_view params);
    void lineFeed();
    void reverseIndex();
    void scrollUp(int top, int bottom);
    void scrollDown(int top, int bottom);
    void erase(int row, int from, int to);  // [from, to)
    Cell blank() const;

    int cols_;
    int rows_;
    bool backgroundErase_;
    std::vector<Cell> cells_;
    int col_ = 0;
    int row_ = 0;
    int top_ = 0;
    int bottom_;
    Pen pen_;
    struct Saved {  // by ESC 7, put back by ESC 8
        int col = 0;
        int row = 0;
        Pen pen;
    } saved_;
    bool cursorVisible_ = true;
    std::vector<std::string> faults_;
};

}  // namespace lv::test

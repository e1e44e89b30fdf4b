#pragma once
// The display and input of the lv program: screen memory mirrored to a real
// terminal, keys decoded from its input, teletype output written as plain lines
// (to the console, standard error in the lv program). Files and the heap are
// HostFiles, installed beside it.
//
// Full-screen mode (alternate screen, raw input, application keypad) begins
// only when the program first waits for a key, so the usage text and start-up
// errors touch nothing but their lines. Screen memory is sent, as the cells
// that changed, just before each wait for a key.
//
// The screen (80 x 25, or the terminal's size when the viewer sets it so) is a
// region of the terminal (ScreenRegion). When the
// screen as found is a tmux pane, the viewer draws over the pane itself, in
// place, without the alternate screen: only cells of the region that it changed
// are written, so the pane outside them stays exactly as it was.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/PcInput.h"
#include "pc/PcScreen.h"
#include "terminal/ScreenRegion.h"
#include "terminal/TerminalEnv.h"
#include "terminal/TerminalProfile.h"
#include "terminal/TerminalState.h"

namespace lv {

// The terminal's own parts (terminal/internal/).
class Console;
class KeyDecoder;
class ScreenWriter;
class Trace;
struct TmuxPane;
struct TmuxQuery;

class TerminalPc : public PcScreen, public PcInput {
public:
    // fd: the terminal, open for reading and writing; the caller closes it.
    // Inside tmux (env.inTmux) the screen as found is the tmux pane's text, colours
    // and cursor, else a blank screen with the cursor at the top left. tmux is asked
    // here before anything else and its answer taken when the viewer first looks at
    // the screen, so the terminal is set up and the card file read meanwhile.
    TerminalPc(int fd, TerminalEnv env);
    ~TerminalPc() override;
    TerminalPc(const TerminalPc&) = delete;
    TerminalPc& operator=(const TerminalPc&) = delete;

    // The controlling terminal (/dev/tty), or -1 with the reason in message.
    static int openTerminal(std::string& message);

    // Records the terminal's traffic into path from now on (see Trace). False, with
    // the reason in message, when the file cannot be created.
    bool startTrace(const std::string& path, std::string& message);

    // The screen as found, from given cells (rows of the screen's width) with the
    // cursor at (col, row) of them, taken from the terminal's cells from (atCol,
    // atRow) on. onTerminal: the terminal shows them (lv runs in that pane), so the
    // viewer draws over them in place; otherwise (a popup over the pane) it draws
    // them again.
    // rows: the characters of the terminal rows that hold the screen's, whole,
    // when the terminal is wider than the screen (see charBesideScreen).
    void setScreenAsFound(const std::uint8_t* cells, int col, int row, int atCol = 0, int atRow = 0,
                          bool onTerminal = true, std::vector<std::string> rows = {});

    // Ends the run: leaves full-screen mode, with the last screen left over the
    // pane (in place), or printed on the normal screen from the cursor on when it
    // differs from the screen as found; then any teletype text written meanwhile.
    // Called again, does nothing.
    void finish();

    bool fullScreen() const { return fullScreen_; }

    // Where teletype text (the console) goes: the terminal itself unless set; the
    // lv program sets its standard error.
    void setConsole(int fd);

    // --- PcScreen ---
    std::uint8_t videoMode() override { return mode_; }
    std::uint8_t videoPage() override { return 0; }
    void getCursor(std::uint8_t page, std::uint16_t& col, std::uint16_t& row) override;
    void setCursor(std::uint8_t page, std::uint16_t col, std::uint16_t row) override;
    CellSize screenSize() override { return screen_; }
    // The terminal's size.
    CellSize displaySize() override;
    // The screen as found is taken again at the new size (the pane's cells, or the
    // cells found at the same terminal cells); what the viewer drew over it stays
    // where both sizes have it.
    void setScreenSize(CellSize size) override;
    CellArea viewArea() override;
    void teletype(std::uint8_t ch) override;
    void teletypeGlyph(std::uint8_t ch) override;
    std::uint8_t* segment(std::uint16_t seg) override;
    std::uint8_t charBesideScreen(int col, int row) override;
    // No CRT: bit 0 toggles on every read, so every retrace wait ends at once.
    std::uint8_t inPort(std::uint16_t port) override;
    void disableInterrupts() override {}
    void enableInterrupts() override {}
    // A terminal smaller than the screen shows the part that holds this.
    void focusArea(const CellArea& area) override;

    // --- PcInput ---
    // Sends the screen, then blocks (in poll, no CPU) until a key arrives.
    // With a mouse report next, false at once.
    bool keyWaiting(std::uint16_t& code) override;
    std::uint16_t readKey() override;
    // SGR mouse reporting (1000 and 1006), switched on with full-screen mode,
    // switched off when it ends. Reports with Shift held are left alone: Shift
    // with the mouse is the terminal's own selection.
    void useMouse(MouseUse use) override;
    bool mouseWaiting(MouseEvent& ev) override;
    // After the terminal was resized while full-screen.
    bool resizeWaiting() override;

private:
    std::size_t screenBytes() const;
    void awaitPane();
    void layPaneAsFound();
    void layScreenAsFound(const std::uint8_t* cells, int col, int row, int atCol, int atRow,
                          bool onTerminal, std::vector<std::string> rows = {});
    void placeRegion(bool always);

    std::uint8_t* page();
    void enterFullScreen();
    void flushScreen();
    void waitForKey(bool orResize);   // orResize: also returns once the terminal was resized
    void takeInput();
    void enterMouse();
    void handleEvents(bool pipeReadable);
    void terminalSize(int& cols, int& rows) const;
    void querySize();
    std::string notice() const;
    std::string cursorAfterInPlace();
    static std::string cursorAt(int col, int row);   // terminal cell, counted from 0
    [[noreturn]] void hangUp();
    void send(const std::string& bytes);

    int fd_;
    TerminalEnv env_;
    std::unique_ptr<TmuxQuery>
        paneQuery_;  // tmux asked about the pane, not yet answered: first of all
    std::unique_ptr<Console> console_;
    TerminalProfile profile_;
    std::uint8_t mode_;
    std::unique_ptr<ScreenWriter> writer_;
    std::unique_ptr<KeyDecoder> decoder_;
    TerminalState state_;
    std::unique_ptr<Trace> trace_;
    int eventFd_ = -1;
    bool fullScreen_ = false;
    bool finished_ = false;

    std::vector<std::uint8_t> colour_;
    std::vector<std::uint8_t> mono_;
    CellSize screen_{kClassicCols, kClassicRows};
    std::vector<std::uint8_t> found_;   // the displayed page as found
    int foundAtCol_ = 0;                // the terminal cell of its first cell
    int foundAtRow_ = 0;
    // The tmux pane as captured, to lay out again for a screen of another size.
    std::unique_ptr<TmuxPane> pane_;
    bool paneTaken_ = false;
    bool resized_ = false;
    // The screen as found is what the normal screen shows (a tmux pane): the
    // viewer draws over it in place.
    bool inPlace_ = false;
    int foundTermCol_ = 0;   // the terminal cell of the text cursor as found
    int foundTermRow_ = 0;
    std::vector<std::string> foundRows_;   // the terminal rows of the screen as found, whole
    FocusArea focus_;
    bool noticeShown_ = false;
    struct Cursor {
        std::uint16_t col = 0;
        std::uint16_t row = 0;
    };
    Cursor cursors_[8];
    std::uint8_t port_ = 0;

    std::string startup_;       // modes and the like not sent yet: they go with the next paint
    struct Pending {
        std::uint16_t key = 0;
        bool isMouse = false;
        MouseEvent mouse;
    };
    std::deque<Pending> input_;
    MouseUse mouseUse_ = MouseUse::none;
    bool mouseEntered_ = false;
};

}  // namespace lv

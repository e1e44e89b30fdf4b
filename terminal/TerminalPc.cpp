#include "terminal/TerminalPc.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

#include "terminal/internal/Console.h"
#include "terminal/internal/Escapes.h"
#include "terminal/internal/KeyDecoder.h"
#include "terminal/internal/PaneCapture.h"
#include "terminal/internal/ScreenWriter.h"
#include "terminal/internal/TmuxPane.h"
#include "terminal/internal/Trace.h"

namespace lv {

namespace {

// The steady clock keeps time-outs right when the wall clock is set forward or back.
KeyDecoder::Millis nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A terminal mode as the undo stack keeps it: the bytes that switch it on and off.
struct ModeSwitch {
    std::string on;
    std::string off;
};

ModeSwitch modeSwitch(void (*emit)(std::string&, bool)) {
    ModeSwitch mode;
    emit(mode.on, true);
    emit(mode.off, false);
    return mode;
}

// Screen memory of blanks in 07h, the PC's normal attribute.
std::vector<std::uint8_t> blankCells(std::size_t bytes) {
    std::vector<std::uint8_t> cells(bytes);
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        cells[i] = 0x20;
        cells[i + 1] = 0x07;
    }
    return cells;
}

// The colours lv draws in: the terminal's, unless NO_COLOR takes them away.
ColourDepth colourDepth(const TerminalEnv& env, const TerminalProfile& profile) {
    return env.noColor ? ColourDepth::mono : profile.colours;
}

std::unique_ptr<TmuxQuery> askPane(const TerminalEnv& env) {
    auto query = std::make_unique<TmuxQuery>();
    if (env.inTmux) tmuxPaneAsk(env, *query);
    return query;
}

}  // namespace

TerminalPc::TerminalPc(int fd, TerminalEnv env)
    : fd_(fd),
      env_(std::move(env)),
      paneQuery_(askPane(env_)),
      console_(std::make_unique<Console>(fd, env_.utf8)),
      profile_(terminalProfile(env_.term, env_.inTmux)),
      mode_(colourDepth(env_, profile_) == ColourDepth::mono ? 7 : 3),
      writer_(std::make_unique<ScreenWriter>(
          WriterOptions{colourDepth(env_, profile_), env_.utf8, profile_.backgroundErase})),
      decoder_(std::make_unique<KeyDecoder>(profile_.keys, env_.utf8, env_.escDelay)),
      state_(fd),
      trace_(std::make_unique<Trace>()),
      colour_(blankCells(kSegmentBytes)),
      mono_(blankCells(kSegmentBytes)),
      pane_(std::make_unique<TmuxPane>()) {
    found_.assign(page(), page() + screenBytes());
    eventFd_ = TerminalState::installHandlers();
    querySize();
}

std::size_t TerminalPc::screenBytes() const {
    return static_cast<std::size_t>(screen_.cols) * static_cast<std::size_t>(screen_.rows) * kCellBytes;
}

TerminalPc::~TerminalPc() { finish(); }

// On success the descriptor belongs to the caller; when the isatty test fails it is closed here.
int TerminalPc::openTerminal(std::string& message) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        message = std::string("no terminal: cannot open /dev/tty: ") + std::strerror(errno);
        return -1;
    }
    if (!isatty(fd)) {
        ::close(fd);
        message = "no terminal: /dev/tty is not a terminal";
        return -1;
    }
    return fd;
}

std::uint8_t* TerminalPc::page() { return mode_ == 7 ? mono_.data() : colour_.data(); }

// Everything that shows or depends on the screen as found waits here for tmux.
void TerminalPc::awaitPane() {
    if (!tmuxPaneAsking(*paneQuery_)) return;
    TmuxPane pane;
    if (!tmuxPaneAnswer(*paneQuery_, pane)) return;
    foundTermCol_ = pane.cursorCol;
    foundTermRow_ = pane.cursorRow;
    *pane_ = std::move(pane);
    paneTaken_ = true;
    inPlace_ = env_.inPane;
    layPaneAsFound();
}

void TerminalPc::layPaneAsFound() {
    // A pane larger than the screen: the part that holds the cursor.
    int atCol = 0;
    int atRow = 0;
    regionOrigin(pane_->cols, pane_->rows, screen_, foundTermCol_, foundTermRow_, atCol, atRow);
    std::vector<std::uint8_t> cells(screenBytes());
    std::vector<std::string> rows;
    parsePaneCapture(pane_->capture, atRow, atCol, cells.data(), &rows, screen_);
    layScreenAsFound(cells.data(), foundTermCol_ - atCol, foundTermRow_ - atRow, atCol, atRow, inPlace_,
                     std::move(rows));
}

void TerminalPc::setScreenAsFound(const std::uint8_t* cells, int col, int row, int atCol, int atRow,
                                  bool onTerminal, std::vector<std::string> rows) {
    *pane_ = TmuxPane{};
    paneTaken_ = false;
    layScreenAsFound(cells, col, row, atCol, atRow, onTerminal, std::move(rows));
}

void TerminalPc::layScreenAsFound(const std::uint8_t* cells, int col, int row, int atCol, int atRow,
                                  bool onTerminal, std::vector<std::string> rows) {
    std::memcpy(page(), cells, screenBytes());
    found_.assign(cells, cells + screenBytes());
    foundRows_ = std::move(rows);
    foundAtCol_ = atCol;
    foundAtRow_ = atRow;
    inPlace_ = onTerminal;
    foundTermCol_ = atCol + col;
    foundTermRow_ = atRow + row;
    cursors_[0].col = static_cast<std::uint16_t>(std::clamp(col, 0, 0xFFFF));
    cursors_[0].row = static_cast<std::uint16_t>(std::clamp(row, 0, 0xFFFF));
}

CellSize TerminalPc::displaySize() { return {writer_->cols(), writer_->rows()}; }

void TerminalPc::setScreenSize(CellSize size) {
    awaitPane();
    size.cols = std::clamp(size.cols, 1, kMaxScreenCols);
    size.rows = std::clamp(size.rows, 1, kMaxScreenRows);
    if (size == screen_) return;
    const CellSize old = screen_;
    const std::vector<std::uint8_t> oldFound = found_;
    const std::vector<std::uint8_t> oldCells(page(), page() + screenBytes());
    const bool showsFound = oldCells == oldFound;
    const int oldAtCol = foundAtCol_;
    const int oldAtRow = foundAtRow_;
    screen_ = size;
    const std::size_t segBytes = std::max(kSegmentBytes, pageBytes(size.cols, size.rows) * 8);
    colour_ = blankCells(segBytes);
    mono_ = blankCells(segBytes);
    if (paneTaken_) {
        layPaneAsFound();
    } else {
        // The screen as found, cell for terminal cell where both sizes have it.
        int atCol = 0;
        int atRow = 0;
        regionOrigin(writer_->cols(), writer_->rows(), size, foundTermCol_, foundTermRow_, atCol,
                     atRow);
        std::vector<std::uint8_t> cells = blankCells(screenBytes());
        for (int y = 0; y < size.rows; ++y)
            for (int x = 0; x < size.cols; ++x) {
                const int ox = x + atCol - oldAtCol;
                const int oy = y + atRow - oldAtRow;
                if (ox < 0 || oy < 0 || ox >= old.cols || oy >= old.rows) continue;
                std::memcpy(&cells[static_cast<std::size_t>(y * size.cols + x) * kCellBytes],
                            &oldFound[static_cast<std::size_t>(oy * old.cols + ox) * kCellBytes], kCellBytes);
            }
        layScreenAsFound(cells.data(), foundTermCol_ - atCol, foundTermRow_ - atRow, atCol, atRow, inPlace_);
    }
    if (!showsFound) {
        // What the viewer left on the screen stays where both sizes have it.
        for (int y = 0; y < std::min(old.rows, size.rows); ++y)
            std::memcpy(page() + static_cast<std::size_t>(y * size.cols) * kCellBytes,
                        oldCells.data() + static_cast<std::size_t>(y * old.cols) * kCellBytes,
                        static_cast<std::size_t>(std::min(old.cols, size.cols)) * kCellBytes);
    }
    placeRegion(true);
}

CellArea TerminalPc::viewArea() {
    awaitPane();
    const ScreenRegion& r = writer_->region();
    if (r.tooSmall || !(r.screen == screen_)) return {0, 0, screen_.cols - 1, screen_.rows - 1};
    return {r.cols.first, r.rows.first, r.cols.first + r.cols.count - 1, r.rows.first + r.rows.count - 1};
}

bool TerminalPc::resizeWaiting() {
    const bool was = resized_;
    resized_ = false;
    return was;
}

void TerminalPc::getCursor(std::uint8_t page, std::uint16_t& col, std::uint16_t& row) {
    awaitPane();
    const Cursor& c = cursors_[page & 7];
    col = c.col;
    row = c.row;
}

void TerminalPc::setCursor(std::uint8_t page, std::uint16_t col, std::uint16_t row) {
    awaitPane();
    cursors_[page & 7] = Cursor{col, row};
}

std::uint8_t* TerminalPc::segment(std::uint16_t seg) {
    awaitPane();
    if (seg == kColourSegment) return colour_.data();
    if (seg == kMonoSegment) return mono_.data();
    return nullptr;
}

std::uint8_t TerminalPc::charBesideScreen(int col, int row) {
    awaitPane();
    if (col >= 0 && col < screen_.cols) return 0;
    if (row < 0 || static_cast<std::size_t>(row) >= foundRows_.size()) return 0;
    const std::string& line = foundRows_[static_cast<std::size_t>(row)];
    const long at = static_cast<long>(foundAtCol_) + col;
    if (at < 0 || static_cast<std::size_t>(at) >= line.size()) return 0;
    return static_cast<std::uint8_t>(line[static_cast<std::size_t>(at)]);
}

std::uint8_t TerminalPc::inPort(std::uint16_t port) {
    if (port != kCrtStatusPort) return 0xFF;
    port_ ^= 1;
    return port_;
}

void TerminalPc::teletype(std::uint8_t ch) { console_->put(ch); }

void TerminalPc::teletypeGlyph(std::uint8_t ch) { console_->putGlyph(ch); }

void TerminalPc::setConsole(int fd) { console_->setFd(fd); }

bool TerminalPc::startTrace(const std::string& path, std::string& message) {
    return trace_->open(path, {env_.term, env_.inTmux, env_.utf8, env_.escDelay}, nowMs(), message);
}

void TerminalPc::send(const std::string& bytes) {
    if (bytes.empty()) return;
    trace_->output(bytes, nowMs());
    TerminalState::writeAll(fd_, bytes);
}


bool TerminalPc::keyWaiting(std::uint16_t& code) {
    awaitPane();
    if (input_.empty() && !resized_) waitForKey(true);
    if (resized_ || input_.front().isMouse) return false;
    code = input_.front().key;
    return true;
}

std::uint16_t TerminalPc::readKey() {
    awaitPane();
    for (;;) {
        if (input_.empty()) waitForKey(false);
        const Pending in = input_.front();
        input_.pop_front();
        if (!in.isMouse) return in.key;
    }
}

bool TerminalPc::mouseWaiting(MouseEvent& ev) {
    awaitPane();
    if (resized_ || input_.empty() || !input_.front().isMouse) return false;
    ev = input_.front().mouse;
    input_.pop_front();
    return true;
}

void TerminalPc::useMouse(MouseUse use) {
    mouseUse_ = use;
    // Before full-screen mode the choice is merely stored, and enterFullScreen acts on it.
    if (fullScreen_) enterMouse();
}

void TerminalPc::enterMouse() {
    if (mouseEntered_ || mouseUse_ == MouseUse::none) return;
    mouseEntered_ = true;
    // Reporting assumed on is the caller's: it stays as it was, at the end too.
    if (mouseUse_ != MouseUse::switchOn) return;
    const ModeSwitch mouse = modeSwitch(escMouseReports);
    // Sent with the next paint, the first one's modes among them.
    state_.entered(mouse.on, mouse.off);
    startup_ += mouse.on;
}

void TerminalPc::focusArea(const CellArea& area) {
    awaitPane();
    focus_ = FocusArea{area.left, area.top, area.right, area.bottom};
    placeRegion(false);
}

void TerminalPc::placeRegion(bool always) {
    const ScreenRegion region = regionFor(writer_->cols(), writer_->rows(), screen_, foundTermCol_,
                                          foundTermRow_, focus_, writer_->region());
    // The view moved, or the screen has another size: every cell it shows is
    // drawn again.
    if (always || !(region == writer_->region()))
        writer_->setSize(writer_->cols(), writer_->rows(), region, !inPlace_);
}

void TerminalPc::takeInput() {
    while (decoder_->hasInput()) {
        const TerminalInput in = decoder_->takeInput();
        if (!in.isMouse) {
            input_.push_back(Pending{in.key, false, {}});
            trace_->key(in.key, nowMs());
            continue;
        }
        if (mouseUse_ == MouseUse::none || (in.mouse.mods & kmShift)) continue;
        int col = 0;
        int row = 0;
        if (!writer_->region().screenCell(in.mouse.col, in.mouse.row, col, row)) continue;
        Pending p{0, true, {}};
        p.mouse.kind = in.mouse.kind;
        p.mouse.button = in.mouse.button;
        p.mouse.col = static_cast<std::uint16_t>(col);
        p.mouse.row = static_cast<std::uint16_t>(row);
        input_.push_back(p);
    }
}

void TerminalPc::querySize() {
    winsize ws{};
    int cols = kScreenCols;
    int rows = kScreenRows;
    if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
    }
    writer_->setSize(
        cols, rows,
        regionFor(cols, rows, screen_, foundTermCol_, foundTermRow_, focus_, writer_->region()),
        !inPlace_);
}

std::string TerminalPc::notice() const {
    std::string text = "Enlarge to " + std::to_string(ScreenRegion::kMinCols) + "x" +
                       std::to_string(ScreenRegion::kMinRows);
    text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(writer_->cols())));
    std::string out = writer_->sgr(kNormalAttr);
    escCursorTo(out, 0, 0);
    // Nothing of the screen is shown below the smallest size, so nothing of it may
    // stay on the terminal either; it is drawn whole again when the terminal grows.
    escEraseAll(out);
    return out + text;
}

void TerminalPc::enterFullScreen() {
    console_->hold();
    if (!state_.enterRaw()) hangUp();
    // The modes go out with the first paint, in one write.
    auto enter = [this](const ModeSwitch& mode) {
        state_.entered(mode.on, mode.off);
        startup_ += mode.on;
    };
    if (!inPlace_) enter(modeSwitch(escAlternateScreen));
    enter(modeSwitch(escAltSendsEscape));
    enter(modeSwitch(escApplicationKeypad));
    const ModeSwitch wrap = modeSwitch(escAutowrap);
    enter({wrap.off, wrap.on});   // no autowrap: the last cell never scrolls
    // What drawing changes (scroll region, colours, the cursor shown) is put
    // back at the end. Resetting the scroll region homes the cursor: it is
    // saved around that, for the shell that goes on where the viewer left it.
    ModeSwitch drawing;
    escSaveCursor(drawing.off);
    escScrollRegionReset(drawing.off);
    escRestoreCursor(drawing.off);
    escSgr(drawing.off, "0");
    escCursorVisible(drawing.off, true);
    enter(drawing);
    fullScreen_ = true;
    enterMouse();
    querySize();
    if (inPlace_) writer_->assumeShown(found_.data());
    else startup_ += writer_->clear();
}

void TerminalPc::flushScreen() {
    if (!fullScreen_) return;
    if (writer_->region().tooSmall) {
        if (!noticeShown_) startup_ += notice();
        noticeShown_ = true;
        writer_->forget();
    } else {
        noticeShown_ = false;
        const Cursor& c = cursors_[0];
        startup_ += writer_->update(page(), c.col, c.row);
    }
    send(startup_);
    startup_.clear();
    if (inPlace_ && !noticeShown_) {
        // What puts the pane back if a signal ends or stops the viewer now.
        ScreenWriter back = *writer_;
        state_.setRestore(back.update(found_.data(), -1, -1) + cursorAt(foundTermCol_, foundTermRow_));
    }
}

void TerminalPc::handleEvents(bool pipeReadable) {
    const unsigned ev = TerminalState::takeEvents(pipeReadable);
    if (!fullScreen_) return;
    if (ev & TerminalState::evResumed) {
        state_.reenter();
        // The pane was put back when the viewer stopped and the shell wrote on it
        // since: the rest of the run is on the alternate screen, which leaves it so.
        if (inPlace_) {
            inPlace_ = false;
            state_.setRestore("");
            const ModeSwitch alternate = modeSwitch(escAlternateScreen);
            state_.enter(alternate.on, alternate.off);
        }
        querySize();
        send(writer_->clear());
    } else if (ev & TerminalState::evContinued) {
        state_.reapplyRaw();
        writer_->forget();
    }
    if (ev & TerminalState::evResized) {
        querySize();
        resized_ = true;
    }
}

void TerminalPc::waitForKey(bool orResize) {
    if (!fullScreen_) enterFullScreen();
    bool eventsReadable = false;  // the event pipe, when poll last looked
    for (;;) {
        handleEvents(eventsReadable);
        eventsReadable = false;
        flushScreen();
        takeInput();
        if (!input_.empty() || (orResize && resized_)) return;
        const auto limit = decoder_->timeout(nowMs());
        pollfd fds[2] = {{fd_, POLLIN, 0}, {eventFd_, POLLIN, 0}};
        const int r = ::poll(fds, eventFd_ >= 0 ? 2 : 1, static_cast<int>(limit));
        if (r < 0) {
            if (errno == EINTR) continue;
            hangUp();
        }
        eventsReadable = eventFd_ >= 0 && (fds[1].revents & POLLIN);
        if (fds[0].revents & POLLIN) {
            char buf[256];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                const std::string_view bytes(buf, static_cast<std::size_t>(n));
                const auto now = nowMs();
                trace_->input(bytes, now);
                decoder_->feed(bytes, now);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                hangUp();
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            hangUp();
        }
        // Time settles a pending Esc only once the wait for more has run out.
        if (r == 0) {
            const auto now = nowMs();
            trace_->tick(now);
            decoder_->tick(now);
        }
    }
}

std::string TerminalPc::cursorAt(int col, int row) {
    std::string out;
    escCursorTo(out, col, row);
    return out;
}

// Where the shell goes on after a screen drawn over the pane: the cursor as found,
// unless what the viewer left there (the card after Alt-X) reaches that row or
// lower; then the line below it (a new line at the bottom).
std::string TerminalPc::cursorAfterInPlace() {
    const ScreenRegion& region = writer_->region();
    const std::uint8_t* cells = page();
    int below = -1;
    const std::size_t rowBytes = static_cast<std::size_t>(screen_.cols) * kCellBytes;
    for (int y = 0; y < screen_.rows; ++y) {
        if (std::memcmp(cells + y * rowBytes, found_.data() + y * rowBytes, rowBytes) == 0) continue;
        int termCol = 0;
        int termRow = 0;
        if (region.terminalCell(region.cols.first, y, termCol, termRow)) below = termRow + 1;
    }
    if (below <= foundTermRow_) return cursorAt(foundTermCol_, foundTermRow_);
    if (below < writer_->rows()) return cursorAt(0, below);
    return cursorAt(0, writer_->rows() - 1) + "\n";
}

void TerminalPc::hangUp() {
    // The terminal is gone: there is no one to show anything to.
    state_.leave();
    // The signal's usual action ends the process. If it is ignored or handled, _exit does so with
    // status 129, and without destructors, so finish does not write to the lost terminal.
    raise(SIGHUP);
    _exit(128 + SIGHUP);
}

void TerminalPc::finish() {
    if (finished_) return;
    finished_ = true;
    tmuxPaneDrop(*paneQuery_);  // the viewer never looked at the screen
    bool drawn = false;   // the last screen stands over the pane in place
    if (fullScreen_) {
        if (inPlace_) {
            flushScreen();
            drawn = !writer_->region().tooSmall;
        }
        state_.leave();
        fullScreen_ = false;
        if (drawn) send(cursorAfterInPlace());
    } else {
        querySize();
    }
    console_->flush();
    const std::uint8_t* cells = page();
    if (!drawn && std::memcmp(cells, found_.data(), found_.size()) != 0) {
        int last = screen_.rows - 1;
        auto blankRow = [&](int y) {
            for (int x = 0; x < screen_.cols; ++x) {
                const std::uint8_t* c = cells + (y * screen_.cols + x) * 2;
                if ((c[0] != 0x20 && c[0] != 0) || c[1] != 0x07) return false;
            }
            return true;
        };
        while (last > 0 && blankRow(last)) --last;
        send(writer_->lines(cells, 0, last));
    }
    console_->release();
}

}  // namespace lv

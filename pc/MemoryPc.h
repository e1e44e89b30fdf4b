#pragma once
// The PC of the tests: screen memory a test can read, a scripted keyboard, a
// CRT status port and interrupt flag that count retrace waits, real files with
// faults on demand and a heap with a budget.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/Pc.h"
#include "pc/PosixFiles.h"
#include "pc/TextMode.h"

namespace lv {

// Thrown by keyWaiting when the key script has run out: a run that asks for
// more keys than the test gave ends with a clear failure, never a hang.
class KeysExhausted : public std::runtime_error {
public:
    KeysExhausted() : std::runtime_error("key script exhausted") {}
};

enum class FileOp : std::uint8_t { open, close, read, write, seek, fullPath };

class MemoryPc : public Pc {
public:
    static constexpr int kPages = 8;

    MemoryPc();
    ~MemoryPc() override;   // frees every heap block still in use
    MemoryPc(const MemoryPc&) = delete;
    MemoryPc& operator=(const MemoryPc&) = delete;

    // --- Pc ---
    std::uint8_t videoMode() override { return mode_; }
    std::uint8_t videoPage() override { return page_; }
    void getCursor(std::uint8_t page, std::uint16_t& col, std::uint16_t& row) override;
    void setCursor(std::uint8_t page, std::uint16_t col, std::uint16_t row) override;
    CellSize screenSize() override { return size_; }
    // The display: 80 x 25 until a test gives another (setDisplay, pushResize).
    CellSize displaySize() override { return display_; }
    void setDisplay(CellSize size) {
        display_ = size;
        view_.reset();
    }
    // Pages become pageBytes(size) each, the cells both sizes have kept.
    void setScreenSize(CellSize size) override;
    // The screen cut to the display, from the top left, unless a test set a view.
    CellArea viewArea() override;
    bool resizeWaiting() override;
    // Writes at the cursor of the displayed page, keeping the cell's attribute;
    // CR, LF, backspace and bell act as on a terminal. Past the bottom row the
    // page scrolls up one row; the new bottom row is blanks in the attribute
    // that the cell under the cursor had.
    void teletype(std::uint8_t ch) override;
    void teletypeGlyph(std::uint8_t ch) override;
    std::uint8_t* segment(std::uint16_t seg) override;   // null for other segments
    std::uint8_t charBesideScreen(int col, int row) override;
    // Port 3DAh bit 0 runs through 1, 1, 0, 0, 0 and again, one step per read.
    std::uint8_t inPort(std::uint16_t port) override;
    void disableInterrupts() override;
    void enableInterrupts() override;
    // A waiting code 0 (left by Ctrl-Break) is reported as waiting with code 0.
    // Throws KeysExhausted when the script is empty.
    bool keyWaiting(std::uint16_t& code) override;
    std::uint16_t readKey() override;   // throws KeysExhausted when empty
    void useMouse(MouseUse use) override { mouseUse_ = use; }
    bool mouseWaiting(MouseEvent& ev) override;
    void focusArea(const CellArea& area) override {
        focus_ = {area.left, area.top, area.right, area.bottom};
    }
    int fileOpen(const char* name, OpenMode mode) override;
    bool fileClose(int handle) override;
    std::int32_t fileRead(int handle, void* buf, std::uint16_t count) override;
    std::int32_t fileWrite(int handle, const void* buf, std::uint16_t count) override;
    std::int32_t fileSeek(int handle, std::int32_t offset, SeekOrigin origin) override;
    // Counts as a seek and a read: a seek fault gives kFileBadPosition, a read
    // fault -1, so faults reach positioned reads as they reach the pair.
    std::int32_t fileReadAt(int handle, void* buf, std::size_t count, std::int32_t offset) override;
    bool fullPath(const char* name, char* out, std::size_t outSize) override;
    FileKind fileKind(const char* name) override { return PosixFiles::kind(name); }
    // Fresh blocks are filled with CDh so nothing relies on zeroed memory.
    void* heapAlloc(std::size_t bytes) override;
    // Throws std::logic_error for a block the heap did not give out (double free).
    void heapFree(void* block) override;

    // --- video set-up and inspection (the displayed page of the current mode) ---
    void setVideoMode(std::uint8_t mode) { mode_ = mode; }
    void setVideoPage(std::uint8_t page);   // 0 to 7
    void setCursorPos(std::uint16_t col, std::uint16_t row) { setCursor(page_, col, row); }
    std::uint16_t cursorCol() const { return cursors_[page_].col; }
    std::uint16_t cursorRow() const { return cursors_[page_].row; }
    // The part of the screen the display shows, as a terminal smaller than the
    // screen shows it (until the next size change).
    void setView(const CellArea& area) { view_ = area; }
    std::uint8_t* page();   // first cell of the displayed page
    const std::uint8_t* page() const;
    std::uint8_t charAt(int col, int row) const;
    std::uint8_t attrAt(int col, int row) const;
    // len characters of a row from col (-1: to the end of the row), raw bytes
    // (code page 437).
    std::string rowText(int row, int col = 0, int len = -1) const;
    // The same, trailing blanks removed.
    std::string rowTrimmed(int row) const;
    void putText(int col, int row, std::string_view text, std::uint8_t attr);
    void fillScreen(std::uint8_t ch, std::uint8_t attr);
    // A terminal wider than the screen: row continues with left before column 0
    // and with right after column 79.
    void setRowBeside(int row, std::string_view left, std::string_view right);
    // Every cell different from its neighbours in character and attribute.
    void fillPattern(unsigned seed = 0);
    // The cells of the displayed page (4000 bytes at 80 x 25).
    std::vector<std::uint8_t> snapshot() const;
    // Everything the teletype received, in order.
    const std::string& teletypeLog() const { return teletypeLog_; }
    unsigned bells() const { return bells_; }

    // --- keyboard ---
    void pushKeys(std::initializer_list<std::uint16_t> codes);
    void pushKey(std::uint16_t code) { keys_.push_back(Input{Input::Kind::key, code, {}, {}}); }
    // A mouse report, in the script among the keys.
    void pushMouse(const MouseEvent& ev) { keys_.push_back(Input{Input::Kind::mouse, 0, ev, {}}); }
    // The display takes this size when the script reaches it (a terminal resized):
    // the keyboard then reports a resize.
    void pushResize(CellSize display) { keys_.push_back(Input{Input::Kind::resize, 0, {}, display}); }
    std::size_t keysLeft() const { return keys_.size(); }
    // What the program last asked of the mouse (none until it asks).
    MouseUse mouseUse() const { return mouseUse_; }
    // The last focus the program gave: left, top, right, bottom.
    struct Focus {
        int left = 0, top = 0, right = 79, bottom = 24;
        bool operator==(const Focus&) const = default;
    };
    Focus focus() const { return focus_; }

    // --- CRT port and interrupt flag ---
    unsigned portReads() const { return portReads_; }
    // Starts of a retrace (bit 0 read as 1 after a 0) seen with interrupts off.
    unsigned retraceWaits() const { return retraceWaits_; }
    unsigned interruptDisables() const { return disables_; }
    unsigned interruptEnables() const { return enables_; }
    bool interruptsEnabled() const { return interruptsOn_; }
    // With watching on, each port read and interrupt switch checks whether
    // screen memory changed since the last such event: a change made with
    // interrupts off after a retrace began is guarded, any other is not.
    void watchScreenWrites(bool on);
    unsigned guardedWrites() const { return guardedWrites_; }
    unsigned unguardedWrites() const { return unguardedWrites_; }
    void resetCounters();

    // --- file faults: the call after `skip` more successful calls of op fails, once ---
    void failAfter(FileOp op, unsigned skip);
    void failNext(FileOp op) { failAfter(op, 0); }
    void failNextOpen() { failNext(FileOp::open); }
    void failNextClose() { failNext(FileOp::close); }
    void failNextRead() { failNext(FileOp::read); }
    void failNextSeek() { failNext(FileOp::seek); }
    void failReadAfter(unsigned skip) { failAfter(FileOp::read, skip); }
    // Every call of op from now on fails, until clearFaults.
    void failAlways(FileOp op);
    void clearFaults();
    // Calls of op so far, failed ones included.
    unsigned fileCalls(FileOp op) const { return calls_[index(op)]; }
    std::size_t openFiles() const { return files_.openCount(); }

    // --- heap ---
    // Allocations that would take the bytes in use above the limit fail.
    void heapLimit(std::size_t bytes) { heapLimit_ = bytes; }
    // The allocation call after `skip` more calls fails, once.
    void failAllocAfter(unsigned skip);
    std::size_t heapInUse() const { return heapInUse_; }
    std::size_t heapBlocks() const { return blocks_.size(); }
    unsigned heapAllocs() const { return allocs_; }   // calls, failed ones included

private:
    struct Cursor {
        std::uint16_t col = 0;
        std::uint16_t row = 0;
    };
    std::size_t pageSize() const;
    void takeResize();
    static constexpr std::size_t kOps = 6;
    static std::size_t index(FileOp op) { return static_cast<std::size_t>(op); }
    bool faultHere(FileOp op);
    std::uint8_t* pageOf(std::uint8_t page);
    void teletypeNewLine(Cursor& cur, std::uint8_t* base);
    Cursor& teletypeCursor();
    void checkScreenWrites();

    std::vector<std::uint8_t> colour_;
    std::vector<std::uint8_t> mono_;
    std::uint8_t mode_ = 3;
    std::uint8_t page_ = 0;
    Cursor cursors_[kPages];
    std::string teletypeLog_;
    unsigned bells_ = 0;

    struct Input {
        enum class Kind : std::uint8_t { key, mouse, resize };
        Kind kind;
        std::uint16_t code;
        MouseEvent mouse;
        CellSize size;
    };
    CellSize size_{kClassicCols, kClassicRows};
    CellSize display_{kClassicCols, kClassicRows};
    std::optional<CellArea> view_;
    bool resized_ = false;
    std::deque<Input> keys_;
    MouseUse mouseUse_ = MouseUse::none;
    Focus focus_;
    std::map<int, std::pair<std::string, std::string>> beside_;   // row: left, right

    unsigned portPhase_ = 0;
    int lastBit_ = -1;
    bool interruptsOn_ = true;
    bool retraceSinceDisable_ = false;
    unsigned portReads_ = 0;
    unsigned retraceWaits_ = 0;
    unsigned disables_ = 0;
    unsigned enables_ = 0;
    bool watching_ = false;
    std::vector<std::uint8_t> watchColour_;
    std::vector<std::uint8_t> watchMono_;
    unsigned guardedWrites_ = 0;
    unsigned unguardedWrites_ = 0;

    // The file faults and the heap serve threads at once, as the host's do
    // (imports check their files side by side).
    std::mutex servicesMutex_;
    PosixFiles files_;
    unsigned calls_[kOps] = {};
    long faultAt_[kOps] = {-1, -1, -1, -1, -1, -1};   // call number that fails
    bool failAlways_[kOps] = {};

    std::map<void*, std::size_t> blocks_;
    std::size_t heapLimit_ = static_cast<std::size_t>(-1);
    std::size_t heapInUse_ = 0;
    unsigned allocs_ = 0;
    long allocFaultAt_ = -1;
};

}  // namespace lv

/*
 * Plays a PC in memory: text screens in two segments, a queue of scripted input, a retrace port
 * with an interrupt flag, and real files and heap blocks that can be made to fail. Callers may
 * write cells straight into the segment buffers, so the port and interrupt calls serve as
 * checkpoints that find such writes by comparison. Input is taken in queue order, and resizes at
 * the front are drawn off before a key or mouse report is looked at. File and heap calls are
 * counted so that a chosen later one can fail.
 */
#include "pc/MemoryPc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc/TextMode.h"

namespace lv {

namespace {
// Successive reads of the status port give these bits in a loop. The step from 0 to 1, where a
// retrace starts, comes at the wrap from the last entry to the first.
constexpr std::uint8_t kRetraceBits[] = {1, 1, 0, 0, 0};
}  // namespace

namespace {

// A blank cell is a space in attribute 07h, the usual grey on black.
std::vector<std::uint8_t> blankSegment(std::size_t bytes) {
    std::vector<std::uint8_t> seg(bytes);
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        seg[i] = ' ';
        seg[i + 1] = 0x07;
    }
    return seg;
}

}  // namespace

MemoryPc::MemoryPc() : colour_(blankSegment(kSegmentBytes)), mono_(blankSegment(kSegmentBytes)) {}

std::size_t MemoryPc::pageSize() const { return pageBytes(size_.cols, size_.rows); }

// Pages lie end to end and rows are packed, so a new size moves nearly everything: from 80 to 40
// columns, row 1 goes from byte 160 to byte 80. Each page keeps the top left part that fits both
// sizes.
void MemoryPc::setScreenSize(CellSize size) {
    size.cols = std::clamp(size.cols, 1, kMaxScreenCols);
    size.rows = std::clamp(size.rows, 1, kMaxScreenRows);
    // Returning here keeps the view and the pointers handed out by page() and segment(); a real
    // change replaces both buffers and leaves such pointers dangling.
    if (size == size_) return;
    const std::size_t newPage = pageBytes(size.cols, size.rows);
    const std::size_t segBytes = std::max(kSegmentBytes, newPage * kPages);
    for (auto* seg : {&colour_, &mono_}) {
        std::vector<std::uint8_t> fresh = blankSegment(segBytes);
        for (int p = 0; p < kPages; ++p) {
            const std::uint8_t* from = seg->data() + static_cast<std::size_t>(p) * pageSize();
            std::uint8_t* to = fresh.data() + static_cast<std::size_t>(p) * newPage;
            const int cols = std::min(size.cols, size_.cols);
            for (int y = 0; y < std::min(size.rows, size_.rows); ++y)
                std::memcpy(to + static_cast<std::size_t>(y) * size.cols * kCellBytes,
                            from + static_cast<std::size_t>(y) * size_.cols * kCellBytes,
                            static_cast<std::size_t>(cols) * kCellBytes);
        }
        *seg = std::move(fresh);
    }
    // Set only now, because pageSize() and the source offsets in the loop need the old size.
    size_ = size;
    view_.reset();
}

// With no view set, this is the top left part that screen and display share, with inclusive
// corners: a screen of 80 by 25 on a display of 100 by 20 gives 0, 0, 79, 19.
CellArea MemoryPc::viewArea() {
    if (view_) return *view_;
    return {0, 0, std::min(size_.cols, display_.cols) - 1, std::min(size_.rows, display_.rows) - 1};
}

MemoryPc::~MemoryPc() {
    // Blocks the caller never gave back are freed here.
    for (auto& [block, size] : blocks_) std::free(block);
}

// --- video ---

void MemoryPc::getCursor(std::uint8_t page, std::uint16_t& col, std::uint16_t& row) {
    const Cursor& cur = cursors_[page % kPages];
    col = cur.col;
    row = cur.row;
}

void MemoryPc::setCursor(std::uint8_t page, std::uint16_t col, std::uint16_t row) {
    cursors_[page % kPages] = Cursor{col, row};
}

std::uint8_t* MemoryPc::pageOf(std::uint8_t page) {
    // Mode 7 is the monochrome text mode, which has its own segment. The page number wraps at
    // kPages.
    std::uint8_t* seg = mode_ == 7 ? mono_.data() : colour_.data();
    return seg + (page % kPages) * pageSize();
}

void MemoryPc::teletypeNewLine(Cursor& cur, std::uint8_t* base) {
    if (cur.row + 1 < size_.rows) {
        ++cur.row;
        return;
    }
    // The firmware blanks the new row in the attribute found under the cursor.
    const int rowBytes = size_.cols * kCellBytes;
    const int col = std::min<int>(cur.col, size_.cols - 1);
    // Must be read before the last row is blanked below. After a glyph that wrapped, the column is
    // already 0, so the attribute comes from the first cell of the row.
    std::uint8_t attr = base[(size_.rows - 1) * rowBytes + col * kCellBytes + 1];
    // The two ranges overlap, which memmove allows and memcpy does not.
    std::memmove(base, base + rowBytes, static_cast<std::size_t>((size_.rows - 1) * rowBytes));
    std::uint8_t* last = base + (size_.rows - 1) * rowBytes;
    for (int x = 0; x < size_.cols; ++x) {
        last[x * kCellBytes] = ' ';
        last[x * kCellBytes + 1] = attr;
    }
    cur.row = static_cast<std::uint16_t>(size_.rows - 1);
}

MemoryPc::Cursor& MemoryPc::teletypeCursor() {
    Cursor& cur = cursors_[page_];
    // A cursor placed off the screen writes from the nearest cell.
    cur.col = static_cast<std::uint16_t>(std::min<int>(cur.col, size_.cols - 1));
    cur.row = static_cast<std::uint16_t>(std::min<int>(cur.row, size_.rows - 1));
    return cur;
}

// Each byte is logged once, here or in teletypeGlyph. The four control codes move the cursor or
// count a bell without drawing; a backspace stops at column 0 and erases nothing.
void MemoryPc::teletype(std::uint8_t ch) {
    if (ch != '\r' && ch != '\n' && ch != '\b' && ch != '\a') return teletypeGlyph(ch);
    teletypeLog_ += static_cast<char>(ch);
    Cursor& cur = teletypeCursor();
    if (ch == '\r') cur.col = 0;
    else if (ch == '\n') teletypeNewLine(cur, pageOf(page_));
    else if (ch == '\b') cur.col = cur.col > 0 ? static_cast<std::uint8_t>(cur.col - 1) : 0;
    else ++bells_;
}

void MemoryPc::teletypeGlyph(std::uint8_t ch) {
    teletypeLog_ += static_cast<char>(ch);
    Cursor& cur = teletypeCursor();
    std::uint8_t* base = pageOf(page_);
    // Only the character changes; the cell keeps its attribute.
    base[(cur.row * size_.cols + cur.col) * kCellBytes] = ch;
    // The wrap comes at once: in 80 columns, a glyph at column 79 leaves the cursor at column 0 of
    // the next row, scrolling when it was on the last.
    if (++cur.col == size_.cols) {
        cur.col = 0;
        teletypeNewLine(cur, base);
    }
}

std::uint8_t* MemoryPc::segment(std::uint16_t seg) {
    if (seg == kColourSegment) return colour_.data();
    if (seg == kMonoSegment) return mono_.data();
    return nullptr;
}

std::uint8_t MemoryPc::charBesideScreen(int col, int row) {
    const auto it = beside_.find(row);
    if (it == beside_.end()) return 0;
    const std::string& left = it->second.first;
    const std::string& right = it->second.second;
    // The left text ends at the screen's edge and the right one starts there: with "abc" on the
    // left, column -1 is index 2, the "c". A column on the screen gives a negative index and so 0.
    const long i = col < 0 ? static_cast<long>(left.size()) + col : col - size_.cols;
    const std::string& side = col < 0 ? left : right;
    if (i < 0 || static_cast<std::size_t>(i) >= side.size()) return 0;
    return static_cast<std::uint8_t>(side[static_cast<std::size_t>(i)]);
}

void MemoryPc::setRowBeside(int row, std::string_view left, std::string_view right) {
    beside_[row] = {std::string(left), std::string(right)};
}

void MemoryPc::setVideoPage(std::uint8_t page) { page_ = page % kPages; }

std::uint8_t* MemoryPc::page() { return pageOf(page_); }

const std::uint8_t* MemoryPc::page() const {
    // The cast only lets pageOf compute an address; the pointer goes out as const again.
    return const_cast<MemoryPc*>(this)->pageOf(page_);
}

std::uint8_t MemoryPc::charAt(int col, int row) const {
    return page()[(row * size_.cols + col) * kCellBytes];
}

std::uint8_t MemoryPc::attrAt(int col, int row) const {
    return page()[(row * size_.cols + col) * kCellBytes + 1];
}

std::string MemoryPc::rowText(int row, int col, int len) const {
    std::string text;
    // A negative length asks for the rest of the row; any length stops at the right edge.
    if (len < 0) len = size_.cols;
    for (int x = col; x < col + len && x < size_.cols; ++x) {
        text += static_cast<char>(charAt(x, row));
    }
    return text;
}

std::string MemoryPc::rowTrimmed(int row) const {
    std::string text = rowText(row);
    // For a row of blanks only, the find gives npos, and npos + 1 is 0, so the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void MemoryPc::putText(int col, int row, std::string_view text, std::uint8_t attr) {
    std::uint8_t* cell = page() + (row * size_.cols + col) * kCellBytes;
    // Text past the right edge is cut, not wrapped.
    for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) < size_.cols; ++i) {
        cell[i * kCellBytes] = static_cast<std::uint8_t>(text[i]);
        cell[i * kCellBytes + 1] = attr;
    }
}

void MemoryPc::fillScreen(std::uint8_t ch, std::uint8_t attr) {
    std::uint8_t* base = page();
    for (int i = 0; i < size_.cols * size_.rows; ++i) {
        base[i * kCellBytes] = ch;
        base[i * kCellBytes + 1] = attr;
    }
}

void MemoryPc::fillPattern(unsigned seed) {
    std::uint8_t* base = page();
    for (int i = 0; i < size_.cols * size_.rows; ++i) {
        // With seed 0, cell 0 is "!" in attribute 1 and cell 1, where v is 7, is "(" in attribute
        // 3. Characters stay within "!" to "z", so no cell looks blank.
        unsigned v = static_cast<unsigned>(i) * 7u + seed;
        base[i * kCellBytes] = static_cast<std::uint8_t>('!' + v % 90);
        base[i * kCellBytes + 1] = static_cast<std::uint8_t>(1 + (v / 3) % 254);
    }
}

std::vector<std::uint8_t> MemoryPc::snapshot() const {
    const std::uint8_t* base = page();
    return std::vector<std::uint8_t>(base, base + size_.cols * size_.rows * kCellBytes);
}

// --- keyboard ---

void MemoryPc::pushKeys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t code : codes) pushKey(code);
}

// Leaves the key in the queue for readKey. A resize not yet reported hides the key until
// resizeWaiting() is called, and an empty queue throws, which ends a loop that would wait forever.
bool MemoryPc::keyWaiting(std::uint16_t& code) {
    takeResize();
    if (resized_) return false;
    if (keys_.empty()) throw KeysExhausted();
    if (keys_.front().kind != Input::Kind::key) return false;
    code = keys_.front().code;
    return true;
}

// Several resizes in a row leave the last size and a single report. Only the display changes; the
// screen keeps its size until setScreenSize.
void MemoryPc::takeResize() {
    while (!keys_.empty() && keys_.front().kind == Input::Kind::resize) {
        display_ = keys_.front().size;
        view_.reset();
        resized_ = true;
        keys_.pop_front();
    }
}

bool MemoryPc::resizeWaiting() {
    takeResize();
    const bool was = resized_;
    resized_ = false;
    return was;
}

std::uint16_t MemoryPc::readKey() {
    if (keys_.empty()) throw KeysExhausted();
    // Resizes are not drawn off here, so one at the front also throws; keyWaiting must have said
    // yes first.
    if (keys_.front().kind != Input::Kind::key) throw std::logic_error("readKey with no key next");
    const std::uint16_t code = keys_.front().code;
    keys_.pop_front();
    return code;
}

// Unlike keyWaiting, this removes what it reports, and an empty queue is just false.
bool MemoryPc::mouseWaiting(MouseEvent& ev) {
    takeResize();
    if (resized_ || keys_.empty() || keys_.front().kind != Input::Kind::mouse) return false;
    ev = keys_.front().mouse;
    keys_.pop_front();
    return true;
}

// --- CRT port and interrupts ---

std::uint8_t MemoryPc::inPort(std::uint16_t port) {
    if (port != kCrtStatusPort) return 0xFF;
    // Comes before any state changes, so that writes since the last checkpoint are judged by the
    // state they were made under. The two interrupt calls keep the same order.
    checkScreenWrites();
    ++portReads_;
    std::uint8_t bit = kRetraceBits[portPhase_];
    portPhase_ = static_cast<unsigned>((portPhase_ + 1) % std::size(kRetraceBits));
    // Only a rise from 0 to 1 read with interrupts off counts as a retrace waited for; reading a
    // second 1 does not.
    if (!interruptsOn_ && bit == 1 && lastBit_ == 0) {
        ++retraceWaits_;
        retraceSinceDisable_ = true;
    }
    lastBit_ = bit;
    return bit;
}

void MemoryPc::disableInterrupts() {
    checkScreenWrites();
    ++disables_;
    interruptsOn_ = false;
    retraceSinceDisable_ = false;
}

void MemoryPc::enableInterrupts() {
    checkScreenWrites();
    ++enables_;
    interruptsOn_ = true;
    retraceSinceDisable_ = false;
}

void MemoryPc::watchScreenWrites(bool on) {
    watching_ = on;
    if (on) {
        // Whole copies, since a write through a raw pointer shows only by comparison.
        watchColour_ = colour_;
        watchMono_ = mono_;
    }
}

// All changes between two checkpoints count as one write, and bytes rewritten with the same value
// go unnoticed. A write is guarded when interrupts are off and a retrace has started since they
// were disabled.
void MemoryPc::checkScreenWrites() {
    if (!watching_) return;
    if (colour_ == watchColour_ && mono_ == watchMono_) return;
    if (!interruptsOn_ && retraceSinceDisable_)
        ++guardedWrites_;
    else
        ++unguardedWrites_;
    watchColour_ = colour_;
    watchMono_ = mono_;
}

void MemoryPc::resetCounters() {
    portReads_ = retraceWaits_ = disables_ = enables_ = 0;
    guardedWrites_ = unguardedWrites_ = 0;
    // Takes fresh copies, so changes made before the reset are not counted after it.
    if (watching_) watchScreenWrites(true);
}

// --- files ---

bool MemoryPc::faultHere(FileOp op) {
    const std::lock_guard<std::mutex> lock(servicesMutex_);
    std::size_t i = index(op);
    unsigned call = ++calls_[i];
    if (failAlways_[i]) return true;
    if (faultAt_[i] >= 0 && call == static_cast<unsigned long>(faultAt_[i])) {
        // A fault set by failAfter strikes once; failAlways lasts until clearFaults.
        faultAt_[i] = -1;
        return true;
    }
    return false;
}

void MemoryPc::failAfter(FileOp op, unsigned skip) {
    // Counted from the calls made so far: after 4 opens, a skip of 2 makes the 7th fail.
    faultAt_[index(op)] = static_cast<long>(calls_[index(op)]) + skip + 1;
}

void MemoryPc::failAlways(FileOp op) { failAlways_[index(op)] = true; }

// The call counts run on; only the planned faults are dropped.
void MemoryPc::clearFaults() {
    for (std::size_t i = 0; i < kOps; ++i) {
        faultAt_[i] = -1;
        failAlways_[i] = false;
    }
    allocFaultAt_ = -1;
}

int MemoryPc::fileOpen(const char* name, OpenMode mode) {
    if (faultHere(FileOp::open)) return -1;
    return files_.open(name, mode);
}

bool MemoryPc::fileClose(int handle) {
    // A failed close leaves the file open; the destructor closes what is left.
    if (faultHere(FileOp::close)) return false;
    return files_.close(handle);
}

std::int32_t MemoryPc::fileRead(int handle, void* buf, std::uint16_t count) {
    if (faultHere(FileOp::read)) return -1;
    return files_.read(handle, buf, count);
}

std::int32_t MemoryPc::fileWrite(int handle, const void* buf, std::uint16_t count) {
    if (faultHere(FileOp::write)) return -1;
    return files_.write(handle, buf, count);
}

std::int32_t MemoryPc::fileSeek(int handle, std::int32_t offset, SeekOrigin origin) {
    if (faultHere(FileOp::seek)) return -1;
    return files_.seek(handle, offset, origin);
}

std::int32_t MemoryPc::fileReadAt(int handle, void* buf, std::size_t count, std::int32_t offset) {
    // A read at a position counts as a seek and then a read, so a fault planned for either strikes
    // here. When the seek fails, no read is counted.
    if (faultHere(FileOp::seek)) return kFileBadPosition;
    if (faultHere(FileOp::read)) return -1;
    return files_.readAt(handle, buf, count, offset);
}

bool MemoryPc::fullPath(const char* name, char* out, std::size_t outSize) {
    if (faultHere(FileOp::fullPath)) return false;
    return PosixFiles::fullPath(name, out, outSize);
}

// --- heap ---

void MemoryPc::failAllocAfter(unsigned skip) { allocFaultAt_ = static_cast<long>(allocs_) + skip + 1; }

void* MemoryPc::heapAlloc(std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(servicesMutex_);
    // Refused requests count too, which matters when choosing the skip for failAllocAfter.
    unsigned call = ++allocs_;
    if (allocFaultAt_ >= 0 && call == static_cast<unsigned long>(allocFaultAt_)) {
        allocFaultAt_ = -1;
        return nullptr;
    }
    // Subtracting avoids an overflow in the sum: with a limit of 100 and 90 in use, a request for
    // 20 compares 90 with 80 and is refused.
    if (bytes > heapLimit_ || heapInUse_ > heapLimit_ - bytes) return nullptr;
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    // Filled with a value other than zero, so code that counts on cleared memory does not get it
    // by luck.
    std::memset(block, 0xCD, bytes);
    blocks_[block] = bytes;
    heapInUse_ += bytes;
    return block;
}

void MemoryPc::heapFree(void* block) {
    if (!block) return;
    const std::lock_guard<std::mutex> lock(servicesMutex_);
    auto it = blocks_.find(block);
    // A block freed twice, or one from elsewhere, is not in the table and throws before free()
    // sees it.
    if (it == blocks_.end()) throw std::logic_error("heapFree of a block not from this heap");
    heapInUse_ -= it->second;
    std::free(block);
    blocks_.erase(it);
}

}  // namespace lv

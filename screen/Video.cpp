#include "screen/Video.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc/PcScreen.h"

namespace lv {

Video video;

namespace {

// Waits out a retrace under way, masks interrupts and waits for the next one
// to begin: screen memory can then be touched without snow until the caller
// unmasks them again.
void retraceBegin() {
    PcScreen& screen = pcScreen();
    while (screen.inPort(kCrtStatusPort) & 1) {
    }
    screen.disableInterrupts();
    while (!(screen.inPort(kCrtStatusPort) & 1)) {
    }
}

void retraceEnd() { pcScreen().enableInterrupts(); }

// One access to screen memory, inside its own retrace when snowCheck is set.
template <class Access>
void guarded(Access access) {
    if (video.snowCheck) retraceBegin();
    access();
    if (video.snowCheck) retraceEnd();
}

// Calls put(cell, i) for count cells from dst, stride bytes apart, each guarded.
template <class Put>
void eachCell(std::uint8_t* dst, std::uint16_t count, std::size_t stride, Put put) {
    // snowCheck read once: every cell stored could be it, as far as the compiler knows.
    if (!video.snowCheck) {
        for (std::size_t i = 0; i < count; ++i) put(dst + i * stride, i);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* cell = dst + i * stride;
        guarded([&] { put(cell, i); });
    }
}

inline void copyCell(std::uint8_t* dst, const std::uint8_t* src) {
    dst[0] = src[0];
    dst[1] = src[1];
}

}  // namespace

std::uint8_t vidRowChar(int x, int y) {
    if (y < 0 || y >= video.rows) return 0;
    if (x >= 0 && x < video.cols) return *vidCell(x, y);
    return pcScreen().charBesideScreen(x, y);
}

std::uint8_t vidInit() {
    PcScreen& screen = pcScreen();
    std::uint8_t mode = screen.videoMode();
    video.page = screen.videoPage();
    const CellSize size = screen.screenSize();
    video.cols = size.cols;
    video.rows = size.rows;
    // A page the segment cannot hold would put every cell outside screen memory.
    constexpr int kPagesInSegment = static_cast<int>(kSegmentBytes / kPageBytes);
    const int offsetPage = video.page < kPagesInSegment ? video.page : 0;
    video.screenBase = screen.segment(mode == 7 ? kMonoSegment : kColourSegment) +
                       static_cast<std::size_t>(offsetPage) * pageBytes(size.cols, size.rows);
    return mode;
}

CellArea vidViewArea() { return pcScreen().viewArea(); }

void vidGetCursor(std::uint16_t& col, std::uint16_t& row) {
    std::uint16_t c = 0;
    std::uint16_t r = 0;
    pcScreen().getCursor(video.page, c, r);
    col = c;
    row = r;
}

void vidSetCursor(std::uint16_t col, std::uint16_t row) {
    // The firmware takes a byte a position; a screen wider or taller than 256 cells
    // needs the whole of it.
    const auto fit = [](std::uint16_t v, int size) {
        return size <= 256 ? static_cast<std::uint16_t>(v & 0xFF) : v;
    };
    pcScreen().setCursor(video.page, fit(col, video.cols), fit(row, video.rows));
}

void vidSwap(std::uint8_t* a, std::uint8_t* b, std::uint16_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* cellA = a + i * kCellBytes;
        std::uint8_t* cellB = b + i * kCellBytes;
        std::uint8_t saved[kCellBytes] = {cellB[0], cellB[1]};
        guarded([&] { copyCell(cellB, cellA); });
        guarded([&] { copyCell(cellA, saved); });
    }
}

void vidCopy(std::uint8_t* dst, const std::uint8_t* src, std::uint16_t count) {
    if (count == 0) return;
    // Without snow to wait out, cell by cell is the same as all at once.
    if (!video.snowCheck) {
        std::memmove(dst, src, static_cast<std::size_t>(count) * kCellBytes);
        return;
    }
    // Forward when the source lies above the destination, else from the last
    // cell back, so that overlapping cells are read before they are written.
    bool forward = reinterpret_cast<std::uintptr_t>(src) > reinterpret_cast<std::uintptr_t>(dst);
    for (std::uint16_t k = 0; k < count; ++k) {
        std::size_t i = forward ? k : count - 1u - k;
        guarded([&] { copyCell(dst + i * kCellBytes, src + i * kCellBytes); });
    }
}

void vidPutText(std::uint8_t* dst, const char* text, std::uint8_t attr, std::uint16_t count) {
    eachCell(dst, count, kCellBytes, [&](std::uint8_t* cell, std::size_t i) {
        cell[0] = static_cast<std::uint8_t>(text[i]);
        cell[1] = attr;
    });
}

void vidPutChars(std::uint8_t* dst, const char* text, std::uint16_t count) {
    eachCell(dst, count, kCellBytes,
             [&](std::uint8_t* cell, std::size_t i) { cell[0] = static_cast<std::uint8_t>(text[i]); });
}

void vidFill(std::uint8_t* dst, std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
    eachCell(dst, count, kCellBytes, [&](std::uint8_t* cell, std::size_t) {
        cell[0] = ch;
        cell[1] = attr;
    });
}

void vidFillByte(std::uint8_t* dst, std::uint8_t value, std::uint8_t selector, std::uint16_t count) {
    const std::size_t byte = selector ? 1 : 0;
    eachCell(dst, count, kCellBytes, [&](std::uint8_t* cell, std::size_t) { cell[byte] = value; });
}

void vidFillColumn(std::uint8_t* dst, std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
    eachCell(dst, count, static_cast<std::size_t>(video.cols) * kCellBytes, [&](std::uint8_t* cell, std::size_t) {
        cell[0] = ch;
        cell[1] = attr;
    });
}

void vidTeletype(const char* text) {
    PcScreen& screen = pcScreen();
    for (; *text; ++text) screen.teletype(static_cast<std::uint8_t>(*text));
}

void vidTeletypeGlyphs(const char* text) {
    PcScreen& screen = pcScreen();
    for (; *text; ++text) screen.teletypeGlyph(static_cast<std::uint8_t>(*text));
}

void vidReset() {
    video.page = 0;
    video.snowCheck = 0;
    video.screenBase = pcScreen().segment(kColourSegment);
    const CellSize size = pcScreen().screenSize();
    video.cols = size.cols;
    video.rows = size.rows;
}

}  // namespace lv

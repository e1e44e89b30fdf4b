#include "screen/Video.h"

#include <cstdint>

#include "pc/Pc.h"

namespace lv {

std::uint8_t* screenBase = nullptr;
std::uint8_t videoPage = 0;
std::uint8_t snowCheck = 0;

namespace {

constexpr int kPagesInSegment = static_cast<int>(kSegmentBytes / kPageBytes);

// Waits out a retrace under way, masks interrupts and waits for the next one
// to begin: screen memory can then be touched without snow until the caller
// unmasks them again.
void retraceBegin() {
    Pc& machine = pc();
    while (machine.inPort(kCrtStatusPort) & 1) {
    }
    machine.disableInterrupts();
    while (!(machine.inPort(kCrtStatusPort) & 1)) {
    }
}

void retraceEnd() { pc().enableInterrupts(); }

inline void copyCell(std::uint8_t* dst, const std::uint8_t* src) {
    dst[0] = src[0];
    dst[1] = src[1];
}

}  // namespace

std::uint8_t vidInit() {
    Pc& machine = pc();
    std::uint8_t mode = machine.videoMode();
    videoPage = machine.videoPage();
    // A page the segment cannot hold would put every cell outside screen memory.
    int offsetPage = videoPage < kPagesInSegment ? videoPage : 0;
    screenBase = machine.segment(mode == 7 ? kMonoSegment : kColourSegment) + offsetPage * kPageBytes;
    return mode;
}

void vidGetCursor(std::uint16_t& col, std::uint16_t& row) {
    std::uint8_t c = 0;
    std::uint8_t r = 0;
    pc().getCursor(videoPage, c, r);
    col = c;
    row = r;
}

void vidSetCursor(std::uint16_t col, std::uint16_t row) {
    pc().setCursor(videoPage, static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row));
}

void vidSwap(std::uint8_t* a, std::uint8_t* b, std::uint16_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* cellA = a + i * kCellBytes;
        std::uint8_t* cellB = b + i * kCellBytes;
        std::uint8_t saved[kCellBytes] = {cellB[0], cellB[1]};
        if (snowCheck) {
            retraceBegin();
            copyCell(cellB, cellA);
            retraceEnd();
            retraceBegin();
            copyCell(cellA, saved);
            retraceEnd();
        } else {
            copyCell(cellB, cellA);
            copyCell(cellA, saved);
        }
    }
}

void vidCopy(std::uint8_t* dst, const std::uint8_t* src, std::uint16_t count) {
    if (count == 0) return;
    // Forward when the source lies above the destination, else from the last
    // cell back, so that overlapping cells are read before they are written.
    bool forward = reinterpret_cast<std::uintptr_t>(src) > reinterpret_cast<std::uintptr_t>(dst);
    for (std::uint16_t k = 0; k < count; ++k) {
        std::size_t i = forward ? k : count - 1u - k;
        if (snowCheck) retraceBegin();
        copyCell(dst + i * kCellBytes, src + i * kCellBytes);
        if (snowCheck) retraceEnd();
    }
}

void vidPutText(std::uint8_t* dst, const char* text, std::uint8_t attr, std::uint16_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* cell = dst + i * kCellBytes;
        auto ch = static_cast<std::uint8_t>(text[i]);
        if (snowCheck) retraceBegin();
        cell[0] = ch;
        cell[1] = attr;
        if (snowCheck) retraceEnd();
    }
}

void vidPutChars(std::uint8_t* dst, const char* text, std::uint16_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* cell = dst + i * kCellBytes;
        auto ch = static_cast<std::uint8_t>(text[i]);
        if (snowCheck) retraceBegin();
        cell[0] = ch;
        if (snowCheck) retraceEnd();
    }
}

void vidFill(std::uint8_t* dst, std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* cell = dst + i * kCellBytes;
        if (snowCheck) retraceBegin();
        cell[0] = ch;
        cell[1] = attr;
        if (snowCheck) retraceEnd();
    }
}

void vidFillByte(std::uint8_t* dst, std::uint8_t value, std::uint8_t selector, std::uint16_t count) {
    std::size_t byte = selector ? 1 : 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* cell = dst + i * kCellBytes;
        if (snowCheck) retraceBegin();
        cell[byte] = value;
        if (snowCheck) retraceEnd();
    }
}

void vidFillColumn(std::uint8_t* dst, std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* cell = dst + i * kRowBytes;
        if (snowCheck) retraceBegin();
        cell[0] = ch;
        cell[1] = attr;
        if (snowCheck) retraceEnd();
    }
}

void vidTeletype(const char* text) {
    Pc& machine = pc();
    for (; *text; ++text) machine.teletype(static_cast<std::uint8_t>(*text));
}

void vidReset() {
    videoPage = 0;
    snowCheck = 0;
    screenBase = pc().segment(kColourSegment);
}

}  // namespace lv

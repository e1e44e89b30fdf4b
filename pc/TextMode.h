#pragma once
// The text mode the viewer draws in: cells of two bytes each (character, then
// attribute), row after row, in pages of screen memory. The classic mode is 80 x 25;
// a larger screen (the size of a terminal) has rows of its own width and pages of
// its own size.

#include <cstddef>

namespace lv {

constexpr int kClassicCols = 80;
constexpr int kClassicRows = 25;
constexpr int kScreenCols = kClassicCols;   // the classic screen, in what keeps its measure
constexpr int kScreenRows = kClassicRows;
constexpr int kCellBytes = 2;
constexpr int kRowBytes = kScreenCols * kCellBytes;
constexpr int kScreenCells = kScreenCols * kScreenRows;
constexpr int kScreenBytes = kScreenCells * kCellBytes;  // 4000: one page in use
constexpr int kPageBytes = 4096;                         // one page of screen memory at 80 x 25

// The smallest screen the viewer draws on; a display smaller than this shows a
// notice instead.
constexpr int kMinScreenCols = 20;
constexpr int kMinScreenRows = 5;
// The largest screen: wider and taller than any terminal in use (cursor and window
// positions are 16 bits wide).
constexpr int kMaxScreenCols = 1024;
constexpr int kMaxScreenRows = 512;

// A size in cells.
struct CellSize {
    int cols = 0;
    int rows = 0;
    bool operator==(const CellSize&) const = default;
};

// Screen cells, bounds inclusive.
struct CellArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CellArea&) const = default;
};

// Bytes of one page for a screen of cols x rows: 4096 at 80 x 25, else the cells
// rounded up to whole 4096-byte blocks.
constexpr std::size_t pageBytes(int cols, int rows) {
    const auto bytes = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows) * kCellBytes;
    return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
}

}  // namespace lv

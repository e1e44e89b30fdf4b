#pragma once
// The text mode the viewer draws in: 80 x 25 cells of two bytes each (character, then
// attribute), row after row, in pages of screen memory.

#include <cstddef>

namespace lv {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;
constexpr int kCellBytes = 2;
constexpr int kRowBytes = kScreenCols * kCellBytes;
constexpr int kScreenCells = kScreenCols * kScreenRows;
constexpr int kScreenBytes = kScreenCells * kCellBytes;  // 4000: one page in use
constexpr int kPageBytes = 4096;                         // one page of screen memory

}  // namespace lv

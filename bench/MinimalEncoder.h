#pragma once
// An encoder written apart from the screen writer, for the benchmark's floor:
// the fewest bytes that paint 80 x 25 cells on a fresh terminal (its own
// colours, 16-colour SGR, UTF-8, erasing in the current background) and put
// the cursor at (col, row), using the same kinds of sequence the writer may
// send: erase display, cursor position and forward, erase characters and line,
// SGR. For each colour the screen may be erased in first, a search over every
// row's cells and SGR states finds the cheapest way; cells already right may
// be skipped or rewritten.

#include <cstdint>
#include <cstddef>

namespace lv::bench {

std::size_t minimalPaintBytes(const std::uint8_t* cells, int cursorCol, int cursorRow);

}  // namespace lv::bench

#pragma once
// The screen as found inside tmux: the text and colours of a pane, as
// `tmux capture-pane -p -e -N` prints them, turned into code page 437 cells
// with CGA attributes, so the viewer can read the word under the cursor.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/TextMode.h"

namespace lv {

// Fills size.rows rows of size.cols cells (character, attribute) from the
// capture: pane rows from firstRow and columns from firstCol. Cells the capture
// does not reach are blanks in 07h. Characters without a code page 437 glyph
// become '?'. When rows is given, it receives the characters of those pane rows
// at every column the capture has, beside the screen's as well.
void parsePaneCapture(std::string_view capture, int firstRow, int firstCol, std::uint8_t* cells,
                      std::vector<std::string>* rows = nullptr,
                      CellSize size = {kClassicCols, kClassicRows});

// The CGA colour (0-15) nearest to an xterm colour index (0-255) or to an RGB value.
int cgaFromIndex(int index);
int cgaFromRgb(int r, int g, int b);

}  // namespace lv

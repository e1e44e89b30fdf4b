#pragma once
// A centred error box with an optional detail line and "Press return"; it closes
// on Enter or Esc and leaves the screen as it was.

namespace lv {

// Returns when the user has dismissed the box, or at once when no memory is
// left to open it.
void msgBox(const char* message, const char* detail);
void msgBoxPlain(const char* message);

}  // namespace lv

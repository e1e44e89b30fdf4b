/*
 * Runs a one-line text prompt laid over the bottom of the open card window. The caller opens it,
 * passes keys to promptEdit, redraws when told the text changed, and closes it. Editing touches
 * only the text and never the screen; drawing and messages need the window that a successful open
 * leaves in the prompt.
 */
#include "shell/internal/Prompt.h"

#include <algorithm>
#include <cstring>

#include "screen/Keyboard.h"
#include "screen/Viewport.h"
#include "screen/Window.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

constexpr std::uint8_t kBlank = 0x20;

std::uint8_t lineColour(const Prompt& p) { return p.win->colours[kColSelected]; }

void writeLine(const Prompt& p, const std::string& shown, std::size_t cursor) {
    const int width = p.win->inner.width;
    vpWrite(0, 0, " ", lineColour(p), static_cast<std::int16_t>(-width), false);
    vpWrite(0, 0, shown.c_str(), lineColour(p), static_cast<std::int16_t>(shown.size()), false);
    vpSetCursor(static_cast<std::int16_t>(cursor), 0);
}

}  // namespace

bool promptOpen(Prompt& p, const Viewer& v, const char* label) {
    if (!v.cardWinOpen) return false;
    const Rect& in = v.cardWin->inner;
    p.win = winOpen(in.left, in.bottom, in.width, 1, "", kSaveUnder, v.cardWin->colours);
    if (!p.win) return false;
    p.label = label;
    p.text.clear();
    promptDraw(p);
    return true;
}

// Clearing the pointer makes a second close, or one after a failed open, do nothing.
void promptClose(Prompt& p) {
    if (p.win) winClose(p.win);
    p.win = nullptr;
}

void promptDraw(const Prompt& p) {
    const std::size_t width = p.win->inner.width;
    std::string shown = std::string(p.label) + p.text;
    // The cursor needs the cell after the text: a long text shows its end.
    if (shown.size() + 1 > width) shown.erase(0, shown.size() + 1 - width);
    const std::size_t cursor = shown.size();
    const std::size_t hint = std::strlen(p.hint);
    // At least two blanks stay between text and hint, the first for the cursor: with width 40,
    // text 10 and hint 12, 18 blanks put the hint at the right edge.
    if (hint > 0 && cursor + 2 + hint <= width) shown += std::string(width - cursor - hint, ' ') + p.hint;
    writeLine(p, shown, cursor);
}

void promptTell(const Prompt& p, const char* message) {
    std::string shown = message;
    if (shown.size() > p.win->inner.width) shown.resize(p.win->inner.width);
    writeLine(p, shown, shown.size());
    // The key that ends the wait is dropped, and the caller must redraw to bring the text back.
    keyWait(0);
}

PromptEdit promptEdit(Prompt& p, std::uint16_t key) {
    if (key == kKeyEnter) return PromptEdit::accepted;
    if (key == kKeyEsc) return PromptEdit::cancelled;
    if (key == kKeyBackspace) {
        if (!p.text.empty()) p.text.pop_back();
        return PromptEdit::changed;
    }
    const std::uint8_t ch = static_cast<std::uint8_t>(key & 0xFF);
    // Tab and the other control characters are keys, not text.
    if (ch < kBlank) return PromptEdit::unused;
    // At the limit the character is dropped, yet the key still counts as a change.
    if (p.text.size() < kPromptTextMax) p.text.push_back(static_cast<char>(ch));
    return PromptEdit::changed;
}

}  // namespace lv

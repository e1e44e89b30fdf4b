#include "screen/MsgBox.h"

#include <algorithm>
#include <cstring>

#include "screen/Keyboard.h"
#include "screen/Viewport.h"
#include "screen/Video.h"
#include "screen/Window.h"

namespace lv {

namespace {
// Frame style 1 with save-under; the other bits are carried without effect.
constexpr std::uint16_t kBoxFlags = 0x2701;
constexpr std::uint16_t kKeyCloseBox = 0xFF10;
}  // namespace

void msgBox(const char* message, const char* detail) {
    if (!message) message = "";
    if (!detail) detail = "";
    std::size_t textWidth = std::max({std::size_t{15}, std::strlen(message), std::strlen(detail)});
    auto width = static_cast<std::int16_t>(std::min<std::size_t>(textWidth + 3, kScreenCols));
    std::int16_t height = detail[0] ? 5 : 4;

    Window* box =
        winOpen(kCentre, kCentre, width, height, "Error", kBoxFlags, winStack.errorColours);
    // Without memory for the box there is nothing to dismiss; waiting on an
    // invisible box would only look like a hang.
    if (!box) return;
    vpClear(' ', box->colours[kColText]);
    vpText(0, 0, message, 0, kScreenCols, true);
    if (detail[0]) vpText(0, 1, detail, 0, kScreenCols, true);
    vpText(0, static_cast<std::int16_t>(height - 3), "Press return", 0, kScreenCols, true);
    for (;;) {
        std::uint16_t code = keyWait(1);
        if (code == kKeyEnter || code == kKeyEsc || code == kKeyCloseBox) break;
    }
    winClose(box);
}

void msgBoxPlain(const char* message) { msgBox(message, ""); }

}  // namespace lv

#include "screen/MsgBox.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "screen/Keyboard.h"
#include "screen/Viewport.h"
#include "screen/Video.h"
#include "screen/Window.h"

namespace lv {

namespace {
// Frame style 1 with save-under; the other bits are carried without effect.
constexpr std::uint16_t kBoxFlags = 0x2701;
constexpr std::uint16_t kKeyCloseBox = 0xFF10;
constexpr std::string_view kEllipsis = "...";

// A detail line, usually a path, that is wider than the box: its start and at least
// its last component (the file name) stay, the middle gives way to "...".
std::string fitDetail(std::string_view detail) {
    // Inside the frame of a box as wide as the screen.
    const auto kLineRoom = static_cast<std::size_t>(std::max(video.cols - 2, 15));
    if (detail.size() <= kLineRoom) return std::string(detail);
    const std::size_t keep = kLineRoom - kEllipsis.size();
    const std::size_t slash = detail.rfind('/');
    const std::size_t lastPart = slash == std::string_view::npos ? detail.size() : detail.size() - slash;
    const std::size_t tail = std::min(keep, std::max(keep - keep / 2, lastPart));
    return std::string(detail.substr(0, keep - tail)) + std::string(kEllipsis) +
           std::string(detail.substr(detail.size() - tail));
}
}  // namespace

void msgBox(const char* message, const char* detail) {
    if (!message) message = "";
    const std::string shownDetail = fitDetail(detail ? detail : "");
    detail = shownDetail.c_str();
    std::size_t textWidth = std::max({std::size_t{15}, std::strlen(message), std::strlen(detail)});
    auto width = static_cast<std::int16_t>(std::min<std::size_t>(textWidth + 3, static_cast<std::size_t>(video.cols)));
    std::int16_t height = detail[0] ? 5 : 4;

    Window* box =
        winOpen(kCentre, kCentre, width, height, "Error", kBoxFlags, winStack.errorColours);
    // Without memory for the box there is nothing to dismiss; waiting on an
    // invisible box would only look like a hang.
    if (!box) return;
    vpClear(' ', box->colours[kColText]);
    const auto room = static_cast<std::uint16_t>(video.cols);
    vpText(0, 0, message, 0, room, true);
    if (detail[0]) vpText(0, 1, detail, 0, room, true);
    vpText(0, static_cast<std::int16_t>(height - 3), "Press return", 0, room, true);
    for (;;) {
        std::uint16_t code = keyWait(1);
        if (code == kKeyEnter || code == kKeyEsc || code == kKeyCloseBox) break;
    }
    winClose(box);
}

void msgBoxPlain(const char* message) { msgBox(message, ""); }

}  // namespace lv

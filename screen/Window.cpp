#include "screen/Window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pc/PcFiles.h"
#include "pc/PcScreen.h"
#include "screen/Frame.h"
#include "screen/Video.h"
#include "screen/Viewport.h"

namespace lv {

namespace {

constexpr ColourSet kRootColours{0x07, 0x0F, 0x0F, 0x70, 0x07, 0x07, 0x70};
constexpr ColourSet kErrorColours{0x4F, 0x4F, 0x40, 0x04, 0x40, 0x4F, 0x70};
constexpr ColourSet kMonoErrorColours{0x70, 0x70, 0x70, 0x0F, 0x70, 0x70, 0x07};

// The root lives as long as the program and is never freed, so it does not
// depend on the heap: starting the stack cannot fail.
Window rootRecord;
char rootTitle[] = "base";

Window* winNewRecord() {
    void* block = pcFiles().heapAlloc(sizeof(Window));
    return block ? new (block) Window{} : nullptr;
}

void winPush(Window* win) {
    winStack.top->next = win;
    win->prev = winStack.top;
    win->next = nullptr;
    winStack.top = win;
}

}  // namespace

WindowStack winStack{nullptr, nullptr, nullptr, nullptr, kRootColours, kErrorColours};

std::uint8_t winStart() {
    std::uint8_t mode = vidInit();
    rootRecord = Window{};
    Window* root = &rootRecord;
    root->flags = 0;
    root->colours = winStack.rootColours;
    std::uint16_t col = 0;
    std::uint16_t row = 0;
    vidGetCursor(col, row);
    root->curCol = static_cast<std::int16_t>(col);
    root->curRow = static_cast<std::int16_t>(row);
    // A cursor parked off the screen takes its colour from the nearest cell.
    int x = std::min<int>(col, video.cols - 1);
    int y = std::min<int>(row, video.rows - 1);
    root->colours[kColText] = vidCell(x, y)[1];
    winSetRects(root, 0, 0, video.cols, video.rows);
    root->title = rootTitle;
    winStack.root = winStack.bottom = winStack.top = winStack.current = root;
    if (mode == 7) winStack.errorColours = kMonoErrorColours;
    return mode;
}

Window* winOpen(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, const char* title,
                std::uint16_t flags, const ColourSet& colours) {
    int minSize = (flags & kFrameStyleMask) ? 3 : 1;
    int width = std::min<int>(std::max<int>(w, minSize), video.cols);
    int height = std::min<int>(std::max<int>(h, minSize), video.rows);
    std::uint16_t cx = 0;
    std::uint16_t cy = 0;
    vidGetCursor(cx, cy);
    int left = x == kCentre ? (video.cols - width) / 2 : x == kAtCursor ? cx : x;
    int top = y == kCentre ? (video.rows - height) / 2 : y == kAtCursor ? cy : y;
    left = std::min(std::max(left, 0), video.cols - width);
    top = std::min(std::max(top, 0), video.rows - height);

    // Everything is allocated before the window is linked, so running out of
    // memory leaves the stack, the current window and the screen untouched.
    PcFiles& files = pcFiles();
    Window* win = winNewRecord();
    if (!win) return nullptr;
    win->flags = flags;
    winSetRects(win, left, top, width, height);
    if (title) {
        std::size_t len = std::strlen(title);
        if (auto* copy = static_cast<char*>(files.heapAlloc(len + 1))) {
            std::memcpy(copy, title, len + 1);
            win->title = copy;   // without memory for it the window shows no title
        }
    }
    if (flags & kSaveUnder) {
        win->saveBuf = static_cast<std::uint8_t*>(
            files.heapAlloc(static_cast<std::size_t>(width) * height * kCellBytes));
        if (!win->saveBuf) {
            files.heapFree(win->title);
            win->~Window();
            files.heapFree(win);
            return nullptr;
        }
    }

    winPush(win);
    win->colours = colours;
    win->curCol = win->curRow = 0;
    winSelect(win);
    if (win->saveBuf) {
        for (int i = 0; i < height; ++i)
            vidCopy(win->saveBuf + i * width * kCellBytes, vidCell(left, top + i),
                    static_cast<std::uint16_t>(width));
    }
    winDraw(win, 0, 0, 0, 0);
    vpSetCursor(0, 0);
    return win;
}

void winSetRects(Window* win, int x, int y, int w, int h) {
    // A save buffer is sized once; a window that holds one keeps its size.
    if (win->saveBuf && (w != win->outer.width || h != win->outer.height)) return;
    rectSet(win->outer, x, y, w, h);
    rectCopy(win->saveRect, win->outer);
    if (frameStyle(*win))
        rectSet(win->inner, x + 1, y + 1, w - 2, h - 2);
    else
        rectCopy(win->inner, win->outer);
}

void winDraw(Window* win, std::uint8_t style, std::uint8_t frameAttr, std::uint8_t fillAttr,
             std::uint8_t titleAttr) {
    if (!style) style = frameStyle(*win);
    if (!frameAttr) frameAttr = win->colours[kColFrame];
    if (!titleAttr) titleAttr = win->colours[kColTitle];
    const bool fill = fillAttr != 0xFF;
    if (!fillAttr) fillAttr = win->colours[kColText];

    const Rect& outer = win->outer;
    if (frameStyle(*win)) {
        drawFrame(outer.left, outer.top, outer.width, outer.height, style, frameAttr);
        int room = outer.width - 4;
        if (win->title && win->title[0] && room > 0) {
            int len = static_cast<int>(std::min<std::size_t>(std::strlen(win->title), static_cast<std::size_t>(video.cols)));
            int start = outer.left + 2 + (room >= len ? (room - len) / 2 : 0);
            vidPutText(vidCell(start, outer.top), win->title, titleAttr,
                       static_cast<std::uint16_t>(std::min(len, room)));
        }
    }
    if (fill) fillRect(win->inner, ' ', fillAttr);
}

void winSelect(Window* win) {
    if (winStack.current) vpGetCursor(winStack.current->curCol, winStack.current->curRow);
    vpSet(win->inner);
    vpSetCursor(win->curCol, win->curRow);
    winStack.current = win;
    const Rect& r = win->outer;
    pcScreen().focusArea({r.left, r.top, r.right, r.bottom});
}

void winExchange(Window* win) {
    if (!hasSaveUnder(*win) || !win->saveBuf) return;
    const Rect& outer = win->outer;
    // A swap is its own inverse: one call takes the window's image into the buffer and shows what
    // lay beneath, the next puts the image back.
    for (int i = 0; i < outer.height; ++i)
        vidSwap(win->saveBuf + i * outer.width * kCellBytes, vidCell(outer.left, outer.top + i),
                outer.width);
}

void winScreenSize(CellSize size) {
    Window* root = winStack.root;
    if (!root || winStack.top != root || (size.cols == video.cols && size.rows == video.rows)) return;
    pcScreen().setScreenSize(size);
    vidInit();
    winSetRects(root, 0, 0, video.cols, video.rows);
    winSelect(root);
}

int winOverlap(const Window* a, const Window* b) {
    if (a == b) return 0;
    const Rect& ra = a->saveRect;
    const Rect& rb = b->saveRect;
    // Edges are inclusive: right 20 and left 20 share a column, right 20 and left 21 do not.
    if (ra.left > rb.right || ra.right < rb.left || ra.top > rb.bottom || ra.bottom < rb.top) return 0;
    return 1;
}

void winReset() {
    winStack.root = winStack.bottom = winStack.top = winStack.current = nullptr;
    rootRecord = Window{};
    winStack.rootColours = kRootColours;
    winStack.errorColours = kErrorColours;
}

// Closing and raising a window anywhere in the stack. Save buffers are
// exchanged with the screen in a fixed order, so the screen and every buffer
// stay right without redrawing any window.

namespace {

void winMarkOverlaps(Window* p) {
    for (Window* q = p->next; q; q = q->next) {
        if (hasSaveUnder(*q) && winOverlap(p, q)) p->mark = q->mark = 1;
    }
}

void winFree(Window* win) {
    PcFiles& files = pcFiles();
    if (hasSaveUnder(*win)) files.heapFree(win->saveBuf);
    files.heapFree(win->title);
    win->~Window();
    files.heapFree(win);
}

bool inStack(const Window* win) {
    for (const Window* w = winStack.bottom; w; w = w->next)
        if (w == win) return true;
    return false;
}

// The root stands for the screen as found; it is never closed or raised.
void winLeave(Window* win, bool raise) {
    if (!win || win == winStack.root || !inStack(win)) return;
    if (raise && win == winStack.top) return;

    if (hasSaveUnder(*win)) {
        for (Window* q = win; q; q = q->next) q->mark = 0;
        for (Window* p = win; p; p = p->next) winMarkOverlaps(p);
        if (!win->mark) {
            if (!raise) winExchange(win);
        } else {
            // Down from the top: each marked window puts back what lies beneath
            // it, until win's buffer receives win's own image.
            for (Window* q = winStack.top;; q = q->prev) {
                if (q->mark) winExchange(q);
                if (q == win) break;
            }
            // Up again: the windows above win go back on, each saving the screen
            // beneath it as it now stands.
            for (Window* q = win->next; q; q = q->next)
                if (q->mark) winExchange(q);
        }
    }

    if (win == winStack.top) {
        winStack.top = win->prev;
        winStack.top->next = nullptr;
    } else {
        win->prev->next = win->next;
        win->next->prev = win->prev;
    }

    if (raise) {
        winStack.top->next = win;
        win->prev = winStack.top;
        win->next = nullptr;
        winStack.top = win;
        if (hasSaveUnder(*win) && win->mark) winExchange(win);
        winSelect(win);
    } else {
        winSelect(winStack.top);
        winFree(win);
    }
}

}  // namespace

void winClose(Window* win) { winLeave(win, false); }

void winRaise(Window* win) { winLeave(win, true); }

}  // namespace lv

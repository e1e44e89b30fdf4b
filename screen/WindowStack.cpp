// Closing and raising a window anywhere in the stack. Save buffers are
// exchanged with the screen in a fixed order, so the screen and every buffer
// stay right without redrawing any window.

#include "pc/PcFiles.h"
#include "screen/Window.h"

namespace lv {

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

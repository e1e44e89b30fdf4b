// Closing and raising save-under windows in any order must always leave the
// screen as if every open window had been drawn anew from the bottom up.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "screen/Video.h"
#include "screen/Viewport.h"
#include "screen/Window.h"
#include "support/screen/ScreenFixture.h"

namespace lv {
namespace {

constexpr ColourSet kColours{0x1F, 0x17, 0x1E, 0x70, 0x1B, 0x00, 0x00};

// One open window in the test's own model. The image has two bytes a cell, character then
// attribute, taken once after opening, so it holds only as long as nothing writes into the window
// later.
struct Shown {
    Window* win;
    std::vector<std::uint8_t> image;   // the window's cells, row by row
};

// Keeps a model beside the real window stack: stack runs from the bottom window to the top one and
// leaves out the root, whose cells are in original.
class WindowStackTest : public ScreenFixture {
protected:
    // The cursor is placed before winStart because the root window records it there; closing the
    // last window has to bring it back to 33, 17.
    void SetUp() override {
        machine.fillPattern(21);
        machine.setCursorPos(33, 17);
        winStart();
        original = machine.snapshot();
    }

    // Opens a window, gives it text of its own and remembers its image.
    Window* open(int x, int y, int w, int h, std::uint16_t flags = 0x0101) {
        // The name takes serial before the increment and the colours after it: the first window is
        // W0, with text colour 0x11 and its rows written in 0x21.
        std::string name = "W" + std::to_string(serial++);
        ColourSet colours = kColours;
        colours[kColText] = static_cast<std::uint8_t>(0x10 + serial);
        Window* win = winOpen(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                              static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
                              name.c_str(), flags, colours);
        EXPECT_NE(win, nullptr);
        // vpWrite names no window; it writes into the viewport, which winOpen has just set to the
        // new interior, so the text must go in before another window becomes current.
        for (int row = 0; row < win->inner.height; ++row)
            vpWrite(0, static_cast<std::int16_t>(row), (name + "-" + std::to_string(row) + "-abcdefghij").c_str(),
                    static_cast<std::uint8_t>(0x20 + serial), 80, true);
        Shown shown{win, {}};
        // The bounds come from the window and not from x, y, w and h, because winOpen moves
        // windows onto the screen: column 60 with width 30 ends up at column 50.
        const Rect& r = win->outer;
        for (int row = r.top; row <= r.bottom; ++row)
            for (int col = r.left; col <= r.right; ++col) {
                shown.image.push_back(machine.charAt(col, row));
                shown.image.push_back(machine.attrAt(col, row));
            }
        stack.push_back(shown);
        return win;
    }

    // Paints the images over the original screen from the bottom up, so that where windows overlap
    // the later one wins, whatever order they were opened or raised in.
    std::vector<std::uint8_t> expectedScreen() const {
        std::vector<std::uint8_t> screen = original;
        for (const Shown& s : stack) {
            const Rect& r = s.win->outer;
            std::size_t i = 0;
            for (int row = r.top; row <= r.bottom; ++row)
                for (int col = r.left; col <= r.right; ++col, i += 2) {
                    // A row has 80 cells of two bytes, hence 160: column 10 of row 5 starts at
                    // byte 5 * 160 + 20 = 820.
                    screen[row * 160 + col * 2] = s.image[i];
                    screen[row * 160 + col * 2 + 1] = s.image[i + 1];
                }
        }
        return screen;
    }

    // Compares cells, links and pointers with the model. A failed ASSERT leaves only this method,
    // so a caller that loops has to ask HasFatalFailure itself.
    void check() {
        ASSERT_EQ(machine.snapshot(), expectedScreen());
        std::vector<Window*> chain;
        for (Window* w = winStack.root->next; w; w = w->next) chain.push_back(w);
        std::vector<Window*> model;
        for (const Shown& s : stack) model.push_back(s.win);
        ASSERT_EQ(chain, model);
        // With no window open the root is both top and current; otherwise the newest or last
        // raised window is.
        ASSERT_EQ(winStack.top, model.empty() ? winStack.root : model.back());
        ASSERT_EQ(winStack.current, winStack.top);
    }

    // win must be in the model, since erasing at end() is undefined. After winClose it is only
    // compared as an address.
    void close(Window* win) {
        winClose(win);
        stack.erase(std::find_if(stack.begin(), stack.end(), [&](const Shown& s) { return s.win == win; }));
    }

    void raise(Window* win) {
        winRaise(win);
        auto it = std::find_if(stack.begin(), stack.end(), [&](const Shown& s) { return s.win == win; });
        // The entry is copied before the erase, which invalidates the iterator.
        Shown s = *it;
        stack.erase(it);
        stack.push_back(s);
    }

    std::vector<std::uint8_t> original;
    std::vector<Shown> stack;
    int serial = 0;
};

TEST_F(WindowStackTest, TwoOverlappingWindowsInEveryOrder) {
    enum Op { closeA, closeB, raiseA, raiseB };
    const std::vector<std::vector<Op>> orders = {
        {closeA, closeB},
        {closeB, closeA},
        {raiseA, closeA, closeB},
        {raiseA, closeB, closeA},
        {raiseA, raiseB, raiseA, closeB, closeA},
    };
    // Each order closes both windows, so the next one starts again from the bare root window and
    // an empty model.
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << "order of " << order.size());
        Window* a = open(10, 5, 30, 10);
        Window* b = open(25, 9, 30, 10);
        check();
        for (Op op : order) {
            switch (op) {
            case closeA: close(a); break;
            case closeB: close(b); break;
            case raiseA: raise(a); break;
            case raiseB: raise(b); break;
            }
            check();
        }
        EXPECT_EQ(machine.snapshot(), original);
        EXPECT_EQ(machine.cursorCol(), 33);
        EXPECT_EQ(machine.cursorRow(), 17);
        EXPECT_EQ(machine.heapInUse(), 0u);
    }
}

TEST_F(WindowStackTest, ClosingTheLowerOfTwoKeepsTheUpperWhole) {
    Window* a = open(10, 5, 30, 10);
    open(25, 9, 30, 10);
    close(a);
    check();   // B whole; where A showed, the cells of before A
    // Column 10 of row 5 is A's upper left corner and lies outside B, so the pattern must show
    // there again.
    EXPECT_EQ(machine.charAt(10, 5), original[5 * 160 + 20]);
}

TEST_F(WindowStackTest, RandomOpenCloseAndRaiseSequences) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        for (int step = 0; step < 40; ++step) {
            int action = pick(0, 9);
            // With fewer than two windows a step opens one, and with six it opens none. In
            // between, 3 steps in 10 open, 3 raise and 4 close.
            if (stack.size() < 2 || (action < 3 && stack.size() < 6)) {
                // Some windows overlap much, some not at all.
                open(pick(0, 60), pick(0, 18), pick(3, 30), pick(3, 10));
            } else if (action < 6) {
                raise(stack[pick(0, static_cast<int>(stack.size()) - 1)].win);
            } else {
                close(stack[pick(0, static_cast<int>(stack.size()) - 1)].win);
            }
            check();
            // Stops at the first broken state, as the steps after it would only report the same
            // damage again.
            if (HasFatalFailure()) return;
        }
        while (!stack.empty()) {
            close(stack[pick(0, static_cast<int>(stack.size()) - 1)].win);
            check();
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(machine.snapshot(), original);
        EXPECT_EQ(machine.heapInUse(), 0u);
    }
}

// A covers columns 0 to 9 and C columns 5 to 14, with rows 2 to 4 in common; B starts at column 40
// and touches neither. Each window has 10 * 5 = 50 cells.
TEST_F(WindowStackTest, ExchangeTouchesOnlyOverlappingWindows) {
    Window* a = open(0, 0, 10, 5);
    open(40, 0, 10, 5);
    Window* c = open(5, 2, 10, 5);
    machine.resetCounters();
    video.snowCheck = 1;   // counts every swapped cell as two retrace waits
    close(a);
    check();
    // A, then C exchanged twice (down and up again): A's and C's cells, none of B's.
    EXPECT_EQ(machine.retraceWaits(), 2u * (50 + 50 + 50));
    machine.resetCounters();
    close(c);
    check();
    // C has no window above it that overlaps, so its own 50 cells are exchanged once.
    EXPECT_EQ(machine.retraceWaits(), 2u * 50);
    video.snowCheck = 0;
}

}  // namespace
}  // namespace lv

/*
 * Opens message boxes on the simulated machine and checks their place, text, colours, focus and
 * closing. With an empty key script the key loop throws KeysExhausted, which leaves the box open
 * at winStack.top for inspection. With a closing key in the script msgBox returns, and the screen,
 * cursor and window stack must be as they were. SetUp fills the screen with a pattern and takes a
 * snapshot for that comparison.
 */
#include "screen/MsgBox.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/Keyboard.h"
#include "screen/Viewport.h"
#include "screen/Window.h"
#include "support/screen/ScreenFixture.h"

namespace lv {
namespace {

class MsgBoxTest : public ScreenFixture {
protected:
    void SetUp() override {
        machine.fillPattern(31);
        machine.setCursorPos(5, 20);
        winStart();
        before = machine.snapshot();
    }

    // Shows the box and stops in its key loop, so the box can be looked at.
    void showAndStop(const char* message, const char* detail) {
        EXPECT_THROW(msgBox(message, detail), KeysExhausted);
        ASSERT_NE(winStack.top, winStack.root);
        box = winStack.top;
    }

    std::vector<std::uint8_t> before;
    Window* box = nullptr;
};

TEST_F(MsgBoxTest, TheBoxIsTheFocusWhileItIsOpenAndTheWindowBeneathAfter) {
    Window* under = winOpen(2, 3, 60, 20, "under", 0x0101, winStack.rootColours);
    ASSERT_NE(under, nullptr);
    // Focus is left, top, right and bottom, all inclusive: 2 + 60 - 1 = 61 and 3 + 20 - 1 = 22.
    EXPECT_EQ(machine.focus(), (MemoryPc::Focus{2, 3, 61, 22}));
    EXPECT_THROW(msgBoxPlain("Not found"), KeysExhausted);
    box = winStack.top;
    EXPECT_EQ(machine.focus(), (MemoryPc::Focus{31, 10, 48, 13}));
    // The exception skipped the normal closing, so the test closes the box itself, before the
    // window beneath it.
    winClose(box);
    EXPECT_EQ(machine.focus(), (MemoryPc::Focus{2, 3, 61, 22}));
    winClose(under);
    EXPECT_EQ(machine.focus(), (MemoryPc::Focus{0, 0, 79, 24}));
}

TEST_F(MsgBoxTest, PlainMessageGeometry) {
    EXPECT_THROW(msgBoxPlain("Not found"), KeysExhausted);
    box = winStack.top;
    // The box is centred with halves dropped: (80 - 18) / 2 = 31 and (25 - 4) / 2 = 10.
    EXPECT_EQ(box->outer.left, 31);
    EXPECT_EQ(box->outer.top, 10);
    EXPECT_EQ(box->outer.width, 18);
    EXPECT_EQ(box->outer.height, 4);
    EXPECT_EQ(box->flags, 0x2701);
    // The literal is split before Error because E is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(machine.rowText(10, 31, 18), "\xDA\xC4\xC4\xC4\xC4\xC4" "Error" "\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(machine.rowText(11, 31, 18), "\xB3Not found       \xB3");
    EXPECT_EQ(machine.rowText(12, 31, 18), "\xB3Press return    \xB3");
    EXPECT_EQ(machine.rowText(13, 31, 18), "\xC0" + std::string(16, '\xC4') + "\xD9");
    // The cursor waits just after the 12 characters of the prompt: 32 + 12 = 44.
    EXPECT_EQ(machine.cursorCol(), 44);
    EXPECT_EQ(machine.cursorRow(), 12);
    EXPECT_EQ(machine.attrAt(31, 10), 0x4F);   // frame
    EXPECT_EQ(machine.attrAt(37, 10), 0x40);   // title
    EXPECT_EQ(machine.attrAt(32, 11), 0x4F);   // text
    EXPECT_EQ(machine.attrAt(47, 12), 0x4F);   // blank interior
}

TEST_F(MsgBoxTest, DetailGoesOnTheSecondLine) {
    showAndStop("Not found", "/a/path/of/thirty/characters/x");
    // The 30-character detail is the widest line and gives 33 columns, so left is 47 / 2 = 23.
    EXPECT_EQ(box->outer.left, 23);
    EXPECT_EQ(box->outer.top, 10);
    EXPECT_EQ(box->outer.width, 33);
    EXPECT_EQ(box->outer.height, 5);
    EXPECT_EQ(machine.rowText(11, 24, 10), "Not found ");
    EXPECT_EQ(machine.rowText(12, 24, 31), "/a/path/of/thirty/characters/x ");
    EXPECT_EQ(machine.rowText(13, 24, 13), "Press return ");
    EXPECT_EQ(machine.cursorCol(), 36);
    EXPECT_EQ(machine.cursorRow(), 13);
}

TEST_F(MsgBoxTest, ALongMessageTakesTheWholeWidthAndIsCut) {
    // Between the borders 78 columns remain, so index 77, the X, is the last character shown, at
    // column 78, and the Y is cut.
    std::string message(90, 'm');
    message[77] = 'X';
    message[78] = 'Y';
    showAndStop(message.c_str(), "");
    EXPECT_EQ(box->outer.left, 0);
    EXPECT_EQ(box->outer.width, 80);
    EXPECT_EQ(machine.rowText(11, 0, 80), "\xB3" + message.substr(0, 78) + "\xB3");
    EXPECT_EQ(machine.charAt(78, 11), 'X');
}

// A path wider than the box keeps its start and its file name; the middle gives way.
TEST_F(MsgBoxTest, ALongDetailKeepsItsEndAndElidesTheMiddle) {
    const std::string head = "/home/user/src/";
    const std::string middle(70, 'm');
    const std::string tail = "/build/examples/lanternview.lvc";
    // 15 + 70 + 31 = 116 characters have to go into 78 columns, so part of the run of m is lost.
    const std::string detail = head + middle + tail;
    showAndStop("Error opening file", detail.c_str());
    EXPECT_EQ(box->outer.width, 80);
    const std::string shown = machine.rowText(12, 1, 78);
    EXPECT_EQ(shown.size(), 78u);
    EXPECT_EQ(shown.substr(0, head.size()), head);
    EXPECT_EQ(shown.substr(78 - tail.size()), tail);
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(machine.charAt(79, 12), 0xB3);

    // A file name alone wider than the line keeps its end.
    winStart();
    const std::string name = "/" + std::string(40, 'a') + std::string(60, 'z') + ".lvc";
    showAndStop("Error opening file", name.c_str());
    // Three dots and the last 75 characters fill the 78 columns; even the leading slash is
    // dropped.
    EXPECT_EQ(machine.rowText(12, 1, 78), "..." + name.substr(name.size() - 75));
}

TEST_F(MsgBoxTest, OnlyEnterEscAndFF10CloseTheBox) {
    // The braced list needs elements of one type, so the bare number is spelled as std::uint16_t.
    for (std::uint16_t closer : {kKeyEnter, kKeyEsc, std::uint16_t{0xFF10}}) {
        SCOPED_TRACE(closer);
        // The nine keys up to and including the closer must be used up and the one after it left
        // alone.
        machine.pushKeys({0x3920, 0x1071, 0x1051, 0x4800, 0x5000, 0x0F09, 0x0000, 0x2D00, closer, 0x1E61});
        msgBoxPlain("Unsupported link type");
        EXPECT_EQ(machine.keysLeft(), 1u);
        EXPECT_EQ(machine.snapshot(), before);
        EXPECT_EQ(winStack.top, winStack.root);
        EXPECT_EQ(machine.cursorCol(), 5);
        EXPECT_EQ(machine.cursorRow(), 20);
        EXPECT_EQ(machine.heapInUse(), 0u);
        // Takes out the leftover key, or the next round would read it first.
        machine.readKey();
    }
}

TEST_F(MsgBoxTest, CursorGoesBackIntoTheWindowBelow) {
    constexpr ColourSet colours{0x1F, 0x17, 0x1E, 0x70, 0x1B, 0, 0};
    Window* card = winOpen(2, 2, 60, 20, "Card", 0x0101, colours);
    // The position is relative to the inside of the card, which starts at 3, 3, so the cursor
    // stands at 10, 18 on the screen.
    vpSetCursor(7, 15);
    auto screen = machine.snapshot();
    machine.pushKey(kKeyEsc);
    msgBox("Read/write error", "/some/file.lvc");
    EXPECT_EQ(machine.snapshot(), screen);
    EXPECT_EQ(winStack.current, card);
    EXPECT_EQ(machine.cursorCol(), 10);
    EXPECT_EQ(machine.cursorRow(), 18);
    winClose(card);
}

TEST_F(MsgBoxTest, NoMemoryForTheBoxReturnsWithoutWaiting) {
    // The key is a marker: with no memory for the window, msgBox must return without reading it.
    machine.pushKey(0x1071);
    machine.heapLimit(0);
    msgBox("Not enough memory", "");
    EXPECT_EQ(machine.keysLeft(), 1u);
    EXPECT_EQ(machine.snapshot(), before);
    EXPECT_EQ(winStack.top, winStack.root);
}

TEST_F(MsgBoxTest, MonochromeBoxIsReverseVideo) {
    winReset();
    // The mode changes before winStart, so the window system starts afresh in mode 7 instead of
    // keeping what SetUp started in colour.
    machine.setVideoMode(7);
    machine.fillPattern(3);
    winStart();
    showAndStop("Not found", "");
    EXPECT_EQ(machine.attrAt(31, 10), 0x70);
    EXPECT_EQ(machine.attrAt(37, 10), 0x70);
    EXPECT_EQ(machine.attrAt(32, 11), 0x70);
    EXPECT_EQ(machine.rowText(11, 32, 9), "Not found");
}

}  // namespace
}  // namespace lv

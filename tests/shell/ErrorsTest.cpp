#include <gtest/gtest.h>

#include <string>

#include "screen/Window.h"
#include "shell/Errors.h"
#include "support/screen/ScreenFixture.h"

namespace lv {
namespace {

class ErrorsTest : public ScreenFixture {
protected:
    ErrorsTest() {
        errorsReset();
        machine.fillScreen(' ', 0x1E);
        machine.setCursorPos(0, 3);
    }
    ~ErrorsTest() override { errorsReset(); }
};

TEST_F(ErrorsTest, ConsoleReportWritesAtTheCursor) {
    reportError(errOpen, "/docs/help.lvc");
    reportError(errNoMemory, "");
    EXPECT_EQ(machine.teletypeLog(),
              "Error opening file: /docs/help.lvc\r\nNot enough memory\r\n");
    EXPECT_EQ(machine.rowTrimmed(3), "Error opening file: /docs/help.lvc");
    EXPECT_EQ(machine.rowTrimmed(4), "Not enough memory");
    EXPECT_EQ(machine.attrAt(0, 3), 0x1E);  // the screen's attributes stay
    EXPECT_EQ(machine.cursorCol(), 0);
    EXPECT_EQ(machine.cursorRow(), 5);
}

// A file name is text from outside: none of its bytes may ring the bell, move
// the cursor back or start the line again over the message.
TEST_F(ErrorsTest, ConsoleDetailShowsEveryByteAsItsGlyph) {
    reportError(errOpen, "x\rLoaded OK\a\b\n.lvc");
    EXPECT_EQ(machine.bells(), 0u);
    EXPECT_EQ(machine.rowTrimmed(3), "Error opening file: x\rLoaded OK\a\b\n.lvc");
    EXPECT_EQ(machine.cursorCol(), 0);
    EXPECT_EQ(machine.cursorRow(), 4);
    consoleReport("/docs/\a\r", "Is a directory");  // a name as the message
    EXPECT_EQ(machine.bells(), 0u);
    EXPECT_EQ(machine.rowTrimmed(4), "/docs/\a\r: Is a directory");
}

TEST_F(ErrorsTest, InBoxReportsGoToTheMessageBox) {
    winStart();
    errorsInBox = true;
    // No key closes the box, so the run stops while the box is still drawn.
    machine.pushKeys({0x3920});
    EXPECT_THROW(reportError(errOpen, "/docs/help.lvc"), KeysExhausted);
    EXPECT_EQ(machine.teletypeLog(), "");
    EXPECT_EQ(machine.rowText(11, 30, 18), "Error opening file");
    EXPECT_EQ(machine.rowText(12, 30, 14), "/docs/help.lvc");
}

TEST_F(ErrorsTest, InBoxReportReturnsWhenDismissed) {
    winStart();
    errorsInBox = true;
    const auto before = machine.snapshot();
    machine.pushKeys({0x1C0D});
    reportError(errSync, "");
    EXPECT_EQ(machine.keysLeft(), 0u);
    EXPECT_EQ(machine.snapshot(), before);
    EXPECT_EQ(machine.teletypeLog(), "");
}

}  // namespace
}  // namespace lv

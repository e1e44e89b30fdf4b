#include "screen/Keyboard.h"

#include <gtest/gtest.h>

#include "support/screen/ScreenFixture.h"

namespace lv {
namespace {

class KeyboardTest : public ScreenFixture {};

TEST_F(KeyboardTest, UpperCasingChangesOnlyLettersAToZ) {
    struct Case {
        std::uint16_t key;
        std::int16_t upper;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {0x1071, 1, 0x1051},   // q
        {0x1051, 1, 0x1051},   // Shift-q, or q with Caps Lock
        {0x1071, 0, 0x1071},
        {0x1051, 0, 0x1051},
        {0x1E61, -1, 0x1E41},  // any nonzero flag
        {0x2C7A, 1, 0x2C5A},   // z
        {0x2D00, 1, 0x2D00},   // Alt-X
        {0x4800, 1, 0x4800},   // cursor up
        {0x1C0D, 1, 0x1C0D},   // Enter
        {0x011B, 1, 0x011B},   // Esc
        {0x1A7B, 1, 0x1A7B},   // { (just above z)
        {0x2960, 1, 0x2960},   // ` (just below a)
        {0x0084, 1, 0x0084},   // ä
        {0x48E0, 1, 0x48E0},   // grey cursor key
        {0xFF10, 1, 0xFF10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key);
        machine.pushKey(c.key);
        EXPECT_EQ(keyWait(c.upper), c.expected);
    }
    EXPECT_EQ(machine.keysLeft(), 0u);
}

TEST_F(KeyboardTest, CtrlBreakCodeZeroIsSkipped) {
    machine.pushKeys({0x0000, 0x0000, 0x1C0D, 0x0000});
    EXPECT_EQ(keyWait(1), 0x1C0D);
    EXPECT_EQ(machine.keysLeft(), 1u);
    // Only a code 0 left: it is taken out, and the empty script ends the run.
    EXPECT_THROW(keyWait(1), KeysExhausted);
    EXPECT_EQ(machine.keysLeft(), 0u);
}

}  // namespace
}  // namespace lv

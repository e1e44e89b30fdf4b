/*
 * Checks that hot-key names and scan codes convert into each other, and which scan codes the
 * viewer keeps as commands of its own.
 */
#include <gtest/gtest.h>

#include "tools/common/HotKeys.h"

namespace lv::tool {
namespace {

TEST(HotKeys, NamesAndScanCodesGoBothWays) {
    const struct {
        const char* name;
        std::uint8_t scan;
    } cases[] = {
        {"Alt-A", 0x1E},     {"Alt-Z", 0x2C},     {"Alt-1", 0x78},    {"Alt-0", 0x81},
        {"F1", 0x3B},        {"F10", 0x44},       {"F11", 0x85},      {"F12", 0x86},
        {"Shift-F1", 0x54},  {"Shift-F12", 0x88}, {"Ctrl-F3", 0x60},  {"Ctrl-F11", 0x89},
        {"Alt-F1", 0x68},    {"Alt-F12", 0x8C},   {"End", 0x4F},      {"Ins", 0x52},
        {"Del", 0x53},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hotKeyScan(c.name), c.scan) << c.name;
        EXPECT_EQ(hotKeyName(c.scan), c.name) << c.name;
    }
    // Reading takes more forms than writing gives: lower case with '+' for '-', and a raw hex
    // code. A code without a name, such as 0x2A, is written as hex.
    EXPECT_EQ(hotKeyScan("alt+q"), 0x10);
    EXPECT_EQ(hotKeyScan("0x2a"), 0x2A);
    EXPECT_EQ(hotKeyName(0x2A), "0x2A");
    EXPECT_EQ(hotKeyScan("Alt-Tab"), std::nullopt);
}

TEST(HotKeys, TheViewersOwnKeysAreNoHotKeys) {
    // End, Ins and Del (0x4F, 0x52, 0x53) lie among or next to these codes, yet must stay free as
    // hot keys.
    for (int scan : {0x0F, 0x2D, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x50, 0x51})
        EXPECT_TRUE(hotKeyIsCommand(static_cast<std::uint8_t>(scan))) << scan;
    for (int scan : {0x01, 0x1E, 0x3B, 0x4F, 0x52, 0x53})
        EXPECT_FALSE(hotKeyIsCommand(static_cast<std::uint8_t>(scan))) << scan;
}

}  // namespace
}  // namespace lv::tool

/*
 * Checks the table that turns a terminal's name, and whether tmux is in between, into what may be
 * sent to it and how its keys are read. Each case gives the name, the tmux flag and the full
 * expected profile, and one loop compares them.
 */
#include "terminal/TerminalProfile.h"

#include <gtest/gtest.h>

namespace lv {
namespace {

constexpr auto kMono = ColourDepth::mono;
constexpr auto kEight = ColourDepth::eight;
constexpr auto kSixteen = ColourDepth::sixteen;

// Inside tmux the colours, the erase rule and the keys are tmux's own, whatever the name says, but
// addressable still follows the name: "dumb" in tmux has sixteen colours and stays unaddressable.
// A suffix such as -256color lifts "linux" or "screen" from eight to sixteen, yet leaves "vt220"
// at mono.
TEST(TerminalProfile, WhatEachTerminalNameSupports) {
    struct Case {
        const char* term;
        bool inTmux;
        // Filled in the order addressable, colours, backgroundErase, keys.
        TerminalProfile want;
    };
    const Case cases[] = {
        {"", false, {false, kMono, false, kvXterm}},
        {"dumb", false, {false, kMono, false, kvXterm}},
        {"dumb", true, {false, kSixteen, true, kvTmux}},
        {"vt100", false, {true, kMono, false, kvXterm}},
        {"vt220-256color", false, {true, kMono, false, kvXterm}},
        {"xterm", false, {true, kSixteen, true, kvXterm}},
        {"xterm-256color", false, {true, kSixteen, true, kvXterm}},
        {"xterm-mono", false, {true, kMono, true, kvXterm}},
        {"xterm-mono", true, {true, kSixteen, true, kvTmux}},
        {"linux", false, {true, kEight, true, kvLinux}},
        {"linux-16color", false, {true, kSixteen, false, kvLinux}},
        {"linux-m", false, {true, kMono, false, kvLinux}},
        {"screen", false, {true, kEight, false, kvTmux}},
        {"screen", true, {true, kSixteen, true, kvTmux}},
        {"screen-256color", false, {true, kSixteen, false, kvTmux}},
        {"tmux", false, {true, kEight, true, kvTmux}},
        {"tmux-256color", false, {true, kSixteen, true, kvTmux}},
        {"rxvt", false, {true, kEight, true, kvRxvt}},
        {"rxvt-unicode-256color", false, {true, kSixteen, true, kvRxvt}},
        {"urxvt", false, {true, kSixteen, true, kvRxvt}},
        {"putty", false, {true, kSixteen, true, kvPutty}},
        {"st-256color", false, {true, kSixteen, true, kvXterm}},
        {"vte", false, {true, kSixteen, true, kvXterm}},
        {"ansi", false, {true, kEight, false, kvXterm}},
        {"ansi-direct", false, {true, kSixteen, false, kvXterm}},
    };
    for (const Case& c : cases) {
        const TerminalProfile got = terminalProfile(c.term, c.inTmux);
        SCOPED_TRACE(std::string(c.term) + (c.inTmux ? " in tmux" : ""));
        // Compared field by field, so a failure names the property that differs.
        EXPECT_EQ(got.addressable, c.want.addressable);
        EXPECT_EQ(got.colours, c.want.colours);
        EXPECT_EQ(got.backgroundErase, c.want.backgroundErase);
        EXPECT_EQ(got.keys, c.want.keys);
    }
}

}  // namespace
}  // namespace lv

// UTF-8 into code page 437: kept, replaced by a stand-in, or lost, and counted.

#include <gtest/gtest.h>

#include "tools/import/common/Transliterate.h"

namespace lv::import {
namespace {

struct Case {
    const char* utf8;
    const char* cp437;
    std::size_t replaced;
    std::size_t lost;
};

TEST(Transliterate, KeepsReplacesOrLosesEachCharacter) {
    const Case cases[] = {
        {"plain ASCII ~", "plain ASCII ~", 0, 0},
        {"caf\xC3\xA9 \xC3\x9C \xC2\xB1", "caf\x82 \x9A \xF1", 0, 0},           // in the code page
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x98it\xE2\x80\x99s\xE2\x80\x99", "\"quoted\" 'it's'", 5, 0},
        {"a\xE2\x80\x94" "b \xE2\x80\x93 c", "a--b - c", 2, 0},                   // em and en dash
        {"x \xE2\x86\x92 y \xE2\x87\x92 z \xE2\x8A\xA3 out", "x \x1A y => z -| out", 2, 0},
        {"\xE2\x80\xA6", "...", 1, 0},
        {"\xC5\x91 \xC4\x8D \xC3\xB5", "o c o", 3, 0},                          // base letters
        {"\xEF\xAC\x81le", "file", 1, 0},                                       // a ligature
        {"\xCE\xBB \xCE\xAF \xCE\xB1", "l i \xE0", 2, 0},                        // Greek: lambda, iota with tonos
        {"snow \xE2\x98\x83", "snow ?", 0, 1},
        // The glyphs of link start, link end and line end would read as card markup.
        {"\xE2\x98\xBA \xE2\x99\xA5 \xE2\x97\x99", "? ? ?", 0, 3},
        {"bad \xC3 byte", "bad ? byte", 0, 1},
        {"soft\xC2\xADhyphen", "softhyphen", 0, 0},
        {"e\xCC\x80", "e", 1, 0},            // a combining mark drops, its letter stays
        {"bell\x07", "bell?", 0, 1},
        // A word holding a letter the code page lacks is Latin as a whole; one it
        // shows whole keeps its letters.
        {"Dvo\xC5\x99\xC3\xA1k na\xC3\xAFve", "Dvorak na\x8Bve", 2, 0},
        {"\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 \xCE\xB1\xCE\xBB \xCE\xB1\xCE\xB2", "logos al \xE0\xE1", 7, 0},  // Greek
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva", 6, 0},                 // Cyrillic
        {"\xC2\xBD \xE2\x94\x80\xE2\x94\xBC \xCE\xA3\xCF\x80", "\xAB \xC4\xC5 \xE4\xE3", 0, 0},
        // Other pictures of control bytes are kept as those bytes.
        {"\xC2\xA7 3 \xC2\xB6 \xE2\x80\xA2 \xE2\x86\x90\xE2\x86\x94 \xE2\x97\x8B \xE2\x99\xAA \xE2\x96\xBA",
         "\x15 3 \x14 \x07 \x1B\x1D \x09 \x0D \x10", 0, 0},
    };
    for (const auto& c : cases) {
        CharCounts counts;
        EXPECT_EQ(toCp437(c.utf8, counts), c.cp437) << c.utf8;
        EXPECT_EQ(counts.replaced, c.replaced) << c.utf8;
        EXPECT_EQ(counts.lost, c.lost) << c.utf8;
    }
}

TEST(Transliterate, EightBitEncodingsBecomeUtf8) {
    EXPECT_EQ(latin1ToUtf8("caf\xE9 \xA4"), "caf\xC3\xA9 \xC2\xA4");
    EXPECT_EQ(latin9ToUtf8("caf\xE9 \xA4 \xBD"), "caf\xC3\xA9 \xE2\x82\xAC \xC5\x93");
}

}  // namespace
}  // namespace lv::import

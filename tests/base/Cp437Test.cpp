/*
 * Checks the code page 437 conversions in both directions: from a byte to Unicode, to UTF-8 and to
 * an ASCII substitute, and from Unicode back to the byte. One test sweeps the whole byte range for
 * general rules, one pins sample glyphs, and the last makes the round trip.
 */
#include <gtest/gtest.h>

#include "base/Cp437.h"

namespace lv {
namespace {

TEST(Cp437, EveryByteHasAPrintableGlyph) {
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(b));
        // The second range, 0x7F to 0x9F, is DEL and the C1 controls, which a terminal may act on
        // just as it does on codes below 0x20.
        EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "byte " << b << " is a control";
        const char a = cp437Ascii(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << b;
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(cp, static_cast<char32_t>(b));
            EXPECT_EQ(a, static_cast<char>(b));
        }
    }
}

TEST(Cp437, KnownGlyphs) {
    struct Case {
        std::uint8_t byte;
        char32_t cp;
        const char* utf8;
        char ascii;
    };
    const Case cases[] = {
        {0x00, 0x0020, " ", ' '},          {0x01, 0x263A, "\u263A", 'o'},
        {0x0A, 0x25D9, "\u25D9", 'o'},      {0x1B, 0x2190, "\u2190", '<'},
        {0x7F, 0x2302, "\u2302", '^'},      {0x82, 0x00E9, "\u00E9", 'e'},
        {0xB3, 0x2502, "\u2502", '|'},      {0xC4, 0x2500, "\u2500", '-'},
        {0xC5, 0x253C, "\u253C", '+'},      {0xCD, 0x2550, "\u2550", '-'},
        {0xDB, 0x2588, "\u2588", '#'},      {0xE1, 0x00DF, "\u00DF", 'B'},
        {0xFE, 0x25A0, "\u25A0", '#'},      {0xFF, 0x00A0, "\u00A0", ' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437ToUnicode(c.byte), c.cp) << int(c.byte);
        EXPECT_EQ(cp437Utf8(c.byte), c.utf8) << int(c.byte);
        EXPECT_EQ(cp437Ascii(c.byte), c.ascii) << int(c.byte);
    }
}

TEST(Cp437, UnicodeMapsBackToItsByte) {
    // Byte 0 is left out because it shows as a space: U+0020 maps back to byte 0x20, not to 0.
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b))), b);
    EXPECT_EQ(unicodeToCp437(0x03B2), 0xE1);   // beta, drawn like sharp s
    EXPECT_EQ(unicodeToCp437(0x20AC), -1);     // the euro sign is not in the code page
    EXPECT_EQ(unicodeToCp437(0x0000), -1);
}

}  // namespace
}  // namespace lv

/*
 * Checks how a link's hidden text is split into a file name and a card number or keyword, and
 * which characters belong to a word. The parser is run on a table of texts and then on fields too
 * long for their buffers; the word test covers every byte value.
 */
#include "codec/HiddenText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lv {
namespace {

struct ParseCase {
    const char* text;
    std::int16_t flags;
    const char* name;
    const char* keyword;   // with flags 5
    std::int16_t number;
};

// The result is 5 when a keyword follows the comma and 4 otherwise. The number is 1 unless N=
// gives one; N= without digits gives 0, and 70000 wraps to 16 bits as 4464. N without an equals
// sign is itself a keyword.
TEST(ParseLinkText, NameWithCardNumberOrKeyword) {
    const ParseCase cases[] = {
        {"HELP2", 4, "HELP2", "", 1},
        {"help2,n=12", 4, "help2", "", 12},
        {"help2,N=3", 4, "help2", "", 3},
        {"help2,N=", 4, "help2", "", 0},
        {"help2,N=  -5x", 4, "help2", "", -5},
        {"help2,N=+7", 4, "help2", "", 7},
        {"help2,N=70000", 4, "help2", "", 70000 - 65536},
        {"help2,K=Topic", 5, "help2", "Topic", 1},
        {"help2,k=Topic", 5, "help2", "Topic", 1},
        {"help2,Topic", 5, "help2", "Topic", 1},
        {"help2,", 5, "help2", "", 1},
        {"help2,K=", 5, "help2", "", 1},
        {"help2,a,b", 5, "help2", "a,b", 1},
        {"help2,N", 5, "help2", "N", 1},
        {"", 4, "", "", 1},
        {",Topic", 5, "", "Topic", 1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        char name[kLinkTextSize];
        char keyword[kLinkTextSize] = "untouched";
        // A value that no case expects, so a number left unset is noticed.
        std::int16_t number = 99;
        EXPECT_EQ(parseLinkText(name, keyword, number, c.text), c.flags);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(number, c.number);
        if (c.flags == 5) {
            EXPECT_STREQ(keyword, c.keyword);
        }
    }
}

TEST(ParseLinkText, LongFieldsAreCutTo79Characters) {
    const std::string name(120, 'n');
    const std::string keyword(120, 'k');
    // The extra bytes hold '#', so a write just past kLinkTextSize shows.
    char nameOut[kLinkTextSize + 8];
    char keywordOut[kLinkTextSize + 8];
    std::memset(nameOut, '#', sizeof nameOut);
    std::memset(keywordOut, '#', sizeof keywordOut);
    std::int16_t number = 0;
    EXPECT_EQ(parseLinkText(nameOut, keywordOut, number, (name + "," + keyword).c_str()), 5);
    EXPECT_EQ(std::string(nameOut), std::string(79, 'n'));
    EXPECT_EQ(std::string(keywordOut), std::string(79, 'k'));
    EXPECT_EQ(nameOut[kLinkTextSize], '#');
    EXPECT_EQ(keywordOut[kLinkTextSize], '#');
}

TEST(IsWordChar, LettersDigitsAndUnderscore) {
    for (int ch = 0; ch < 256; ++ch) {
        const bool expected = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                              (ch >= '0' && ch <= '9') || ch == '_';
        // Exactly 1 or 0 is required, not just any nonzero value.
        EXPECT_EQ(isWordChar(ch), expected ? 1 : 0) << ch;
    }
}

}  // namespace
}  // namespace lv

// Every limit of the viewer is checked when a source is built: at the limit the
// file builds, one over it the build fails with a message at the right place.

#include <gtest/gtest.h>

#include <functional>

#include "ToolTest.h"
#include "cardfile/Keyword.h"
#include "cardview/CardLoad.h"
#include "support/cardview/CardFixture.h"
#include "tools/source/Build.h"

namespace lv::tool::test {
namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The first error of a source that must fail, checked against a line and message.
void expectError(const std::string& source, int line, const std::string& message) {
    const Diagnostic d = firstError(source);
    EXPECT_EQ(d.pos.line, line);
    EXPECT_NE(d.message.find(message), std::string::npos) << d.message;
}

// n characters of varied text without markup, so that it does not compress to nothing.
std::string varied(int n) {
    static const std::string alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?'-+*/=<>%&";
    std::string text;
    for (int i = 0; i < n; ++i) text += alphabet[static_cast<std::size_t>(i * 7919 % 83) % alphabet.size()];
    return text;
}

bool builds(const std::string& source) {
    Diagnostics diag("test.lvs");
    return buildCardFile(source, "t", diag).has_value();
}

// The largest n for which make(n) builds, where make(n + 1) does not.
int largestThatBuilds(const std::function<std::string(int)>& make, int low, int high) {
    EXPECT_TRUE(builds(make(low)));
    EXPECT_FALSE(builds(make(high)));
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (builds(make(mid)) ? low : high) = mid;
    }
    return low;
}

TEST(Limits, Cards) {
    std::string source;
    for (int i = 0; i < 4096; ++i) source += "@card c" + std::to_string(i) + "\n";
    EXPECT_TRUE(builds(source));
    expectError(source + "@card extra\n", 4097, "at most 4096");
}

TEST(Limits, LinesOfACard) {
    const std::string card = "@card a\n" + repeat("line\n", 256);
    EXPECT_TRUE(builds(card + "\n\n"));  // trailing blank lines do not count
    expectError(card + "one more\n", 258, "at most 256");
}

TEST(Limits, LinksOfACardWithTheBar) {
    const std::string bar = "@bar\n[a](!quit) [b](!back) [c](!next)\n@card a\n";
    EXPECT_TRUE(builds(bar + repeat("[x](#a)", 125)));
    const Diagnostic d = firstError(bar + repeat("[x](#a)", 126));
    EXPECT_EQ(d.pos.line, 4);
    EXPECT_EQ(d.pos.column, 1 + 125 * 7);
    EXPECT_NE(d.message.find("the button bar's 3 included"), std::string::npos) << d.message;
    expectError("@bar\n" + repeat("[x](!quit)", 129) + "\n@card a\n", 2, "at most 128");
}

TEST(Limits, CardRecordBytes) {
    const auto make = [](int n) { return "@card big\n" + varied(n) + "\n"; };
    const int most = largestThatBuilds(make, 100, 20000);
    const auto built = [&] {
        Diagnostics diag("t");
        return buildCardFile(make(most), "t", diag);
    }();
    ASSERT_TRUE(built);
    const std::size_t record = 7 + 3 + built->cards[0].bytes.size();
    EXPECT_LE(record, 4096u);
    EXPECT_GT(record, 4096u - 8);  // one more character costs at most a byte
    expectError(make(most + 1), 1, "at most 4096 bytes a card");
    expectError(make(200000), 1, "at most 4096 bytes a card");  // beyond what a record can hold
}

TEST(Limits, ButtonBarBytes) {
    const auto make = [](int n) { return "@bar\n[" + varied(n) + "](!quit){F1}\n@card a\n"; };
    const int most = largestThatBuilds(make, 10, 400);
    Diagnostics diag("t");
    const auto built = buildCardFile(make(most), "t", diag);
    ASSERT_TRUE(built);
    EXPECT_LE(2 + built->bar.bytes.size(), 160u);  // hot-key count, one hot key, text
    EXPECT_GT(2 + built->bar.bytes.size(), 160u - 8);
    expectError(make(most + 1), 1, "at most 160");
}

TEST(Limits, TitlesKeywordsAndHiddenText) {
    const std::string t79(79, 't');
    const std::string t80(80, 't');
    EXPECT_TRUE(builds("@title " + t79 + "\n@card a\n"));
    expectError("@title " + t80 + "\n@card a\n", 1, "at most 79");
    EXPECT_TRUE(builds("@card a " + t79 + "\n"));
    expectError("@card a " + t80 + "\n", 1, "at most 79");
    EXPECT_TRUE(builds("@card a\n@keywords " + t79 + "\n"));
    expectError("@card a\n@keywords " + t80 + "\n", 2, "at most 79");
    EXPECT_TRUE(builds("@card a\n[x](=" + t79 + ")\n"));
    expectError("@card a\n[x](=" + t80 + ")\n", 2, "at most 79");
    // A title of code page 437 characters counts bytes, not UTF-8 bytes.
    EXPECT_TRUE(builds("@title " + repeat("\xE2\x95\x90", 79) + "\n@card a\n"));
}

TEST(Limits, WindowSize) {
    EXPECT_TRUE(builds("@size 78 x 23\n@card a\n"));
    EXPECT_TRUE(builds("@size 78 x 21\n@bar\n[q](!quit)\n@card a\n"));
    expectError("@size 78 x 24\n@card a\n", 1, "at most 78 x 23");
    expectError("@size 78 x 22\n@bar\n[q](!quit)\n@card a\n", 1, "at most 78 x 21");
}

class ManyCards : public lv::test::CardFixture {};

TEST_F(ManyCards, EveryKeywordOfFourThousandCardsIsFound) {
    std::string source;
    for (int i = 0; i < 4096; ++i) {
        const std::string n = std::to_string(i);
        source += "@card c" + n + "\n@keywords word" + n + "\nCard " + n + ".\n";
    }
    loadImage(buildOk(source));
    ASSERT_EQ(v.hdr.cardCount, 4096);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(keywordLookup(v.file, v.kwBuf, ("word" + std::to_string(i)).c_str()), i);
        ASSERT_EQ(keywordLookup(v.file, v.kwBuf, ("WORD" + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(keywordLookup(v.file, v.kwBuf, "word4096"), errNotFound);
    ASSERT_EQ(loadCard(4095), 0);
    EXPECT_EQ(visibleLine(v, 0), "Card 4095.");
}

}  // namespace
}  // namespace lv::tool::test

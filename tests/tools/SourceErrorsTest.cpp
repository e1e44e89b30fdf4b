// Every build error names the line and column where the source goes wrong;
// warnings are printed but do not fail the build.

#include <gtest/gtest.h>

#include "ToolTest.h"
#include "tools/source/Build.h"
#include "tools/source/SourceParser.h"

namespace lv::tool::test {
namespace {

// Line and column both count from 1. The message is searched for as a substring, so a row needs
// only the words that tell its error from the others.
struct ErrorCase {
    const char* source;
    int line;
    int column;
    const char* message;  // a part of the message
};

// The column is that of the faulty part, not of the construct around it. In "[x](!quit){F1}
// [y](!back){f1}" the first link and its key take columns 1 to 14 and the second '{' is column 26,
// so the repeated key is reported at 27; it also shows that 'f1' and 'F1' are one key. Something
// missing is reported where it was opened or asked for: an unclosed '(' at the bracket itself, a
// bar without its line at @bar. A @size too tall for a window with a bar is reported at @size,
// although @bar comes later.
const ErrorCase kErrors[] = {
    {"@foo\n@card a\n", 1, 1, "unknown directive '@foo'"},
    {"text\n@card a\n", 1, 1, "text before the first card"},
    {"", 1, 1, "no cards"},
    {"@card a\n@title x\n", 2, 1, "file directive"},
    {"@title a\n@title b\n@card a\n", 2, 1, "already given on line 1"},
    {"@card a\nx\n@default 1\n", 3, 1, "directly after @card"},
    {"@card a\nx\n@keywords k\n\n", 3, 11, "no text line follows"},
    {"@keywords k\n@card a\n", 1, 1, "belongs to a card"},
    {"@card a\n@default 1\n@default 2\n", 3, 1, "already given on line 2"},
    {"@card a\n@default x\n", 2, 10, "from 0 to 255"},
    {"@fallback 300\n@card a\n", 1, 11, "from 0 to 255"},
    {"@card a\n@card a\n", 2, 7, "already used on line 1"},
    {"@card ab!c\n", 1, 9, "letters, digits"},
    {"@card\n", 1, 6, "wants a card name"},
    {"@card a\nsee [x](#b)\n", 2, 10, "unknown card 'b'"},
    {"@card a\n[x](#)\n", 2, 5, "wants the name of a card"},
    {"@card a\n[x](!jump)\n", 2, 6, "unknown command 'jump'"},
    {"@card a\n[x](!0)\n", 2, 6, "unknown command '0'"},
    {"@card a\n[x](!-40000)\n", 2, 6, "unknown command"},
    {"@card a\n[x](!-9)\n", 2, 6, "into another card file"},
    {"@card a\n[x](?)\n", 2, 5, "begins with '#'"},
    {"@card a\n[x]()\n", 2, 5, "empty link target"},
    {"@card a\n[x](#a\n", 2, 5, "')' missing"},
    {"@card a\nab [x\n", 2, 4, "']' missing"},
    {"@card a\n[x [y](#a)](#a)\n", 2, 4, "links cannot nest"},
    {"@card a\n[x] y\n", 2, 4, "expected '('"},
    {"@card a\n[x](#a){Alt-A}\n", 2, 8, "hot keys belong to links of the button bar"},
    {"@bar\n[x](!quit){Hyper-Q}\n@card a\n", 2, 12, "unknown hot key 'Hyper-Q'"},
    {"@bar\n[x](!quit){Alt-X}\n@card a\n", 2, 12, "key of the viewer itself"},
    {"@bar\n[x](!quit){0x00}\n@card a\n", 2, 12, "no key"},
    {"@bar\n[x](!quit){F1} [y](!back){f1}\n@card a\n", 2, 27, "already on bar link 1"},
    {"@bar\n[x](!quit){F1\n@card a\n", 2, 11, "'}' missing"},
    {"@bar\n", 1, 1, "next line"},
    {"@bar\n@card a\n", 2, 1, "the line after @bar"},
    {"@bar x\n\n@card a\n", 1, 6, "@bar takes nothing"},
    {"@card a\nab \xE2\x98\xBA\n", 2, 4, "markup"},                    // U+263A is code 1
    {"@card a\nab \\x0A\n", 2, 4, "markup"},
    {"@card a\nx \xF0\x9F\x98\x80\n", 2, 3, "not in code page 437"},  // U+1F600
    {"@card a\nx \xE2\x9C\x93\n", 2, 3, "not in code page 437"},  // a check mark only resembles the root sign
    {"@card a\nx \xFF\n", 2, 3, "malformed UTF-8"},
    {"@card a\nx \x07\n", 2, 3, "control character"},
    {"@card a\nx\\\n", 2, 2, "escapes nothing"},
    {"@card a\n[x](=)\n", 2, 5, "wants a card file name"},
    {"@card a\n[x](=,K=w)\n", 2, 5, "wants a card file name"},
    {"@card a\n[x](=F,\xC3\xA9)\n", 2, 8, "printable ASCII"},
    {"@size 79 x 10\n@card a\n", 1, 1, "at most 78 x 23"},
    {"@size 78 x 22\n@bar\n[q](!quit)\n@card a\n", 1, 1, "at most 78 x 21 with the button bar"},
    {"@size 0 x 10\n@card a\n", 1, 1, "at least 1 x 1"},
    {"@size 78x10 extra\n@card a\n", 1, 7, "@size wants WIDTH x HEIGHT"},
    {"@card a\n@keywords a,,b\n", 2, 13, "empty keyword"},
    {"@card a\n@keywords a,\n", 2, 13, "empty keyword"},
    {"@card a\n@keywords Index\n@card b\n@keywords b, INDEX\n", 4, 14,
     "keyword 'INDEX' is already given on line 2"},
    {"@title a\tb\n@card a\n", 1, 9, "a tab cannot be part of a title"},
    {"@card a \\x00\n", 1, 9, "code 0 cannot be part of a title"},
    {"@card a\nx \\x4\n", 2, 3, "'\\x' wants two hex digits"},
    {"@card a\nx \\xG1 y\n", 2, 3, "'\\x' wants two hex digits"},
    {"@card a\nx \\x\n", 2, 3, "'\\x' wants two hex digits"},
    {"\xEF\xBB\xBF@card a\nx\n", 1, 1, "byte order mark"},
};

// Only the first error of each source is compared, so a row whose source breaks several rules also
// fixes which one is reported first.
TEST(SourceErrors, EachNamesItsLineAndColumn) {
    for (const auto& c : kErrors) {
        SCOPED_TRACE(c.source);
        const Diagnostic d = firstError(c.source);
        EXPECT_EQ(d.pos.line, c.line);
        EXPECT_EQ(d.pos.column, c.column);
        EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
    }
}

TEST(SourceErrors, PrintedAsFileLineColumn) {
    // The whole output is compared, so this source must print this one message and nothing after
    // it. In "see [x](#b)" the '#' is column 9 and the name starts at 10.
    EXPECT_EQ(messages("@card a\nsee [x](#b)\n"), "test.lvs:2:10: unknown card 'b'\n");
}

// A bad target must not end the reading of its line, so that one build shows all three mistakes.
// For '#' and '!' the column is that of the name after the mark (6 and 14); an '=' with nothing
// after it is reported at the mark itself (24).
TEST(SourceErrors, ALineWithABadTargetIsReadOn) {
    const std::string out = messages("@card a\n[x](#b) [y](!nope) [z](=)\n");
    EXPECT_NE(out.find(":2:6: unknown card"), std::string::npos) << out;
    EXPECT_NE(out.find(":2:14: unknown command"), std::string::npos) << out;
    EXPECT_NE(out.find(":2:24: '=' wants"), std::string::npos) << out;
}

TEST(SourceErrors, ColumnsCountCharactersNotBytes) {
    const Diagnostic d = firstError("@card a\n\xC3\xA9\xC3\xA9 [x](#nowhere)\n");
    // The two accented letters are two bytes each but one column each: they fill columns 1 and 2,
    // the '#' is column 8 and the name starts at 9.
    EXPECT_EQ(d.pos.column, 9);  // 11 in bytes
}

TEST(SourceErrors, ManyErrorsStopTheReading) {
    std::string source = "@card a\n";
    // Each line adds one bad link, and 500 must stay above kMaxErrors, or the count below would be
    // reached without any stop.
    for (int i = 0; i < 500; ++i) source += "[x](#none)\n";
    Diagnostics diag("test.lvs");
    parseSource(source, "t", diag);
    EXPECT_EQ(diag.errors(), Diagnostics::kMaxErrors);
}

// There is no column here, as the test below compares only the line and a part of the message.
struct WarningCase {
    const char* source;
    int line;
    const char* message;
};

// Each source is legal and builds, but holds something the viewer cannot use as written. In the
// first row card 'b' is named and not 'a', since the first card needs no link to be reached.
// "@default 3" on a card with one link draws the warning on the @default line, and N= is checked
// in lower case too, with 0 refused as a card number.
const WarningCase kWarnings[] = {
    {"@card a\n@card b\n", 2, "card 'b' is reached by no link or keyword"},
    {"@card a\n@keywords two words\n", 2, "not a word the viewer picks up"},
    {"@card a\n@keywords x-y\n", 2, "not a word"},
    {"@card a\n[x](=F,N=)\n", 2, "N= wants a card number"},
    {"@card a\n[x](=F,n=0)\n", 2, "N= wants a card number"},
    {"@card a\n@default 3\n[x](!quit)\n", 2, "has 1 links"},
    {"@bar\n\n@card a\n", 1, "the button bar is empty"},
    {"@size 10 x 5\n@bar\n[a long bar that is wider than ten](!quit)\n@card a\n", 2,
     "the window shows 10"},
};

TEST(SourceWarnings, DoNotFailTheBuild) {
    for (const auto& w : kWarnings) {
        SCOPED_TRACE(w.source);
        Diagnostics diag("test.lvs");
        EXPECT_TRUE(buildCardFile(w.source, "t", diag).has_value());
        // front() on an empty list is undefined, so a row without a diagnostic has to end the test
        // here.
        ASSERT_FALSE(diag.list().empty());
        const auto& d = diag.list().front();
        EXPECT_TRUE(d.warning);
        EXPECT_EQ(d.pos.line, w.line);
        EXPECT_NE(d.message.find(w.message), std::string::npos) << d.message;
    }
}

// Card a is the first card, b is linked from a, c from the bar, and d has a keyword. Card e is
// linked only from itself, which does not count as being reached, so it alone gets a warning.
TEST(SourceWarnings, CardsReachedByLinkKeywordOrBarGetNone) {
    Diagnostics diag("test.lvs");
    buildCardFile("@bar\n[c](#c)\n@card a\n[b](#b)\n@card b\n@card c\n@card d\n@keywords d\n"
                  "@card e\n[self](#e)\n",
                  "t", diag);
    // The exact count shows that the other four cards got no warning, and it guards the index
    // below.
    ASSERT_EQ(diag.list().size(), 1u);
    EXPECT_NE(diag.list()[0].message.find("card 'e'"), std::string::npos);
}

}  // namespace
}  // namespace lv::tool::test

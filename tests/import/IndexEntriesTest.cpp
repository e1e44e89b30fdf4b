// Index entries of info files: the term, its node and line, in every form the
// entries take.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/import/info/internal/IndexEntries.h"

namespace lv::import::info {
namespace {

// The length is given because the marker contains zero bytes, the first at its very start: built
// from the pointer alone, the string would end there and be empty.
const std::string kMarker("\0\b[index\0\b]", 11);

std::vector<IndexEntry> read(const std::string& entries) {
    // The names the manual is said to have. Several hold periods or colons, which also end the
    // parts of an entry, so the reader can tell where a name ends only by asking for it.
    static const std::set<std::string> nodes{"Node 1", "sort invocation", "Which files are listed",
                                             "config.h.in", "OpenPGP Key Management", "Sec: 1"};
    // The entries are put behind the marker and a menu line, without which none of them would be
    // read.
    return readIndexEntries("\n" + kMarker + "\n* Menu:\n\n" + entries,
                            [](const std::string& n) { return nodes.count(n) != 0; });
}

TEST(IndexEntries, EveryFormOfAnEntry) {
    struct Case {
        const char* what;
        std::string text;
        std::string label, manual, node;
        std::size_t line;  // of the node's text: "(line N)" less 2
    };
    const Case cases[] = {
        {"several words", "* numeric sort:                          sort invocation.     (line 166)\n",
         "numeric sort", "", "sort invocation", 164},
        {"options", "* -n, --numeric-sort:   sort invocation.  (line 12)\n", "-n, --numeric-sort", "",
         "sort invocation", 10},
        {"a further place keeps its suffix", "* ls <1>:  Node 1.  (line 40)\n", "ls <1>", "", "Node 1", 38},
        {"tabs between the parts", "* tab:\tNode 1.\t(line 3)\n", "tab", "", "Node 1", 1},
        {"no blank after the colon", "* (:Node 1. (line 5)\n", "(", "", "Node 1", 3},
        {"colons inside the term", "* aaa::bbb:  Node 1.  (line 4)\n", "aaa::bbb", "", "Node 1", 2},
        {"a term that is a colon", "* ::  Node 1.  (line 4)\n", ":", "", "Node 1", 2},
        {"a term and node without blank after colons", "* keyedit:addkey:OpenPGP Key Management. (line 9)\n",
         "keyedit:addkey", "", "OpenPGP Key Management", 7},
        {"a star", "* *:  Node 1.  (line 7)\n", "*", "", "Node 1", 5},
        {"a period inside the node", "* config.h.in file:   config.h.in.   (line 6)\n", "config.h.in file", "",
         "config.h.in", 4},
        {"the line number on a line of its own",
         "* --almost-all:                          Which files are listed.\n"
         "                                                              (line  17)\n",
         "--almost-all", "", "Which files are listed", 15},
        {"broken before the node", "* a term too long for one line:\n     Node 1.    (line 9)\n",
         "a term too long for one line", "", "Node 1", 7},
        {"a quoted term", "* \x7f" "a: b\x7f:  Node 1.  (line 2)\n", "a: b", "", "Node 1", 0},
        {"a quoted node", "* term:  \x7f" "a.b, c\x7f.  (line 8)\n", "term", "", "a.b, c", 6},
        {"a node of another manual", "* term:  (other)Some node.  (line 3)\n", "term", "other", "Some node", 1},
        {"a colon inside a node the manual has", "* term: Sec: 1.  (line 2)\n", "term", "", "Sec: 1", 0},
        {"no line number", "* plain:  Node 1.\n", "plain", "", "Node 1", 0},
        {"line 1 is the header", "* head:  Node 1.  (line 1)\n", "head", "", "Node 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A second entry follows each case, so that one which reads too far, or stops before a
        // line number on its second line, spoils the count or the label of the next.
        const auto entries = read(c.text + "* next:  Node 1.  (line 3)\n");
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].label, c.label);
        EXPECT_EQ(entries[0].target.manual, c.manual);
        EXPECT_EQ(entries[0].target.node, c.node);
        EXPECT_EQ(entries[0].line, c.line);
        EXPECT_EQ(entries[1].label, "next");  // what the entry took leaves the next alone
    }
}

TEST(IndexEntries, OnlyTheMenuOfAnIndexNodeHoldsEntries) {
    // The lookup accepts any name here, so the missing marker is the one reason for the empty
    // result.
    EXPECT_TRUE(readIndexEntries("\n* Menu:\n\n* term:  Node 1.  (line 3)\n", [](const std::string&) { return true; })
                    .empty());
    // Text and a further menu line between the entries are passed over, and so is a starred line
    // without a colon, which has no term to split off.
    const auto entries = read("Text between.\n\n* Menu:\n* term:  Node 1.  (line 3)\n* not an entry\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].label, "term");
    // The entry is well formed but stands before the marker, and reading starts behind it.
    const auto before = readIndexEntries("* early:  Node 1.  (line 3)\n" + kMarker + "\n* Menu:\n",
                                         [](const std::string&) { return true; });
    EXPECT_TRUE(before.empty());
}

// The suffix is a blank and a number in angle brackets at the end. Letters or nothing between the
// brackets belong to the word, and so does "<1>" on its own, which would otherwise leave an empty
// word.
TEST(IndexEntries, AWordLosesItsSuffixAlone) {
    EXPECT_EQ(indexWord("ls <1>"), "ls");
    EXPECT_EQ(indexWord("ls <12>"), "ls");
    EXPECT_EQ(indexWord("a <b>"), "a <b>");
    EXPECT_EQ(indexWord("<1>"), "<1>");
    EXPECT_EQ(indexWord("x <>"), "x <>");
}

}  // namespace
}  // namespace lv::import::info

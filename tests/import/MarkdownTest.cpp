// Markdown into a document: cards at headings of level 1 and 2, text filled
// to the width with links whole, code and tables as they are, links to
// anchors, to other imported files and to the web.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/import/md/internal/MarkdownLayout.h"
#include "tools/import/md/internal/MarkdownReader.h"

namespace lv::import::md {
namespace {

// The sign in front tells the kinds apart in the expected strings: # for an anchor in this
// document, = for another file. Any other kind becomes "?", so it shows up as a mismatch instead
// of passing unseen.
std::string targetText(const LinkTarget& t) {
    switch (t.kind) {
    case LinkTarget::Kind::local: return "#" + t.name;
    // The comma comes only with a fragment: other.md gives =other, and other.md#a-b gives
    // =other,a-b.
    case LinkTarget::Kind::otherFile: return "=" + t.file + (t.name.empty() ? "" : "," + t.name);
    default: return "?";
    }
}

// The nodes as text: "@name" before each, links as [text](target).
std::string shown(const Document& doc) {
    std::string out;
    for (const auto& n : doc.nodes) {
        out += "@" + n.name + "\n";
        for (const auto& l : n.body) {
            // Each linked span gets its own brackets, so a link broken over two lines would show
            // as two links and fail the comparison.
            for (const auto& s : l.spans) out += s.link ? "[" + s.text + "](" + targetText(*s.link) + ")" : s.text;
            out += "\n";
        }
    }
    return out;
}

// Parses and lays out in one step. The narrow default width keeps the filled lines in the expected
// texts short. README.md is the file name handed to the layout, which uses it for the first node
// and the title when no heading gives one.
Document read(const std::string& markdown, std::size_t width = 40) {
    std::vector<Block> blocks;
    std::string reason;
    EXPECT_TRUE(readMarkdown(markdown, blocks, reason)) << reason;
    // Stands for the set of files imported together, of which only other.md is known. For any
    // other path it returns nothing, and the layout then writes the address after the link's text,
    // as for notes.md.
    const FileLinks links = [](const std::string& path, const std::string& fragment) -> std::optional<LinkTarget> {
        if (path == "other.md") return LinkTarget::other("other", fragment);
        return std::nullopt;
    };
    return markdownDocument(blocks, "README.md", links, width);
}

// Filling counts what the reader sees, not the Markdown: "one two three four five six seven eight"
// is 38 characters, and " nine" would make 43, over the 40 allowed. A link moves as a whole: after
// six times "words", 35 characters, "two" alone would still fit, but "two words" would not, so
// both go to the next line.
TEST(Markdown, LaidOutAsCards) {
    const struct {
        const char* name;
        const char* markdown;
        // In the format of shown(). The sign of the underline gives the heading level: = for 1, -
        // for 2, ~ for 3, and it is as long as the heading. In the table the right column is 12
        // wide, from "What it does", so the 9 characters of "next link" get 3 blanks in front
        // besides the one after the bar.
        const char* shown;
    } cases[] = {
        {"text before a heading, headings of level 1 and 2 begin cards",
         "Intro.\n\n# Title\n\nText.\n\n## Part two\n\n### Deeper\n\nMore.\n",
         "@README.md\nIntro.\n"
         "@title\nTitle\n=====\n\nText.\n"
         "@part-two\nPart two\n--------\n\nDeeper\n~~~~~~\n\nMore.\n"},
        {"slugs are unique",
         "# A b\n## A b\n## A-b!\n",
         "@a-b\nA b\n===\n@a-b-1\nA b\n---\n@a-b-2\nA-b!\n----\n"},
        {"filled to the width",
         "one two three four five six seven eight nine ten eleven twelve thirteen\n",
         "@README.md\none two three four five six seven eight\nnine ten eleven twelve thirteen\n"},
        {"a link longer than the width stands whole on a line of its own",
         "See [a link whose text is much longer than the width of forty](#x) now.\n",
         "@README.md\nSee\n[a link whose text is much longer than the width of forty](#x)\nnow.\n"},
        {"punctuation stays with its link; blanks inside a link do not break it",
         "words words words words words words [two words](#t).\n",
         "@README.md\nwords words words words words words\n[two words](#t).\n"},
        {"links to anchors and to another imported file",
         "[here](#part-two) [there](other.md) [deep](other.md#a-b)\n",
         "@README.md\n[here](#part-two) [there](=other) [deep](=other,a-b)\n"},
        {"web links and files not imported show their address",
         "[site](https://example.org/x) <https://example.org/y> [notes](notes.md)\n",
         "@README.md\nsite <https://example.org/x>\nhttps://example.org/y notes <notes.md>\n"},
        {"code blocks are kept as they are, however wide (md4c takes a tab to the next stop of 4)",
         "Code:\n\n```\nif (x)\n\tcall(a_very_long_argument_list, that, goes, past, forty);\n```\n",
         "@README.md\nCode:\n\n    if (x)\n        call(a_very_long_argument_list, that, goes, past, forty);\n"},
        {"tables keep their rows, columns aligned",
         "| Key | What it does |\n|:---|---:|\n| Tab | next [link](#l) |\n| Enter | follow |\n",
         "@README.md\n"
         "Key   \xe2\x94\x82 What it does\n"
         "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\xbc"
         "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"
         "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\n"
         "Tab   \xe2\x94\x82    next [link](#l)\n"
         "Enter \xe2\x94\x82       follow\n"},
        {"lists: tight, nested, ordered, tasks, with continuation lines indented",
         "- one\n- two words that go on past the width of the card\n  - inner\n\n1. first\n2. [x] done\n",
         "@README.md\n* one\n* two words that go on past the width of\n  the card\n  - inner\n\n1. first\n2. [x] done\n"},
        {"loose lists keep blank lines between items",
         "- a\n\n- b\n",
         "@README.md\n* a\n\n* b\n"},
        {"quotes, breaks, entities, images, comments",
         "> quoted  \n> line &amp; &#x41;\n\n<!-- hidden -->\n\n![logo](logo.png)\n",
         "@README.md\n> quoted\n> line & A\n\n[image: logo]\n"},
    };
    // The layouts are compared whole, so a changed blank line or indent fails too. The case name
    // tells which one it was.
    for (const auto& c : cases) EXPECT_EQ(shown(read(c.markdown)), c.shown) << c.name;
}

TEST(Markdown, TitleAnchorsAndKeywords) {
    const Document doc = read("# Lanternview\n\n## Keys\n\n### Moving around\n");
    EXPECT_EQ(doc.title, "Lanternview");
    ASSERT_EQ(doc.anchors.size(), 1u);
    EXPECT_EQ(doc.anchors[0].first, "moving-around");
    EXPECT_EQ(doc.anchors[0].second.node, 1u);
    EXPECT_EQ(doc.anchors[0].second.line, 3u);
    // The order matters as well: for each heading the slug comes before the text, and the file's
    // name without its ending comes last. Index 5 used below is therefore "Moving around".
    std::vector<std::string> words;
    for (const auto& k : doc.keywords) words.push_back(k.word);
    // Every heading as written, and its slug for the links that name it.
    EXPECT_EQ(words, (std::vector<std::string>{"lanternview", "Lanternview", "keys", "Keys", "moving-around",
                                               "Moving around", "README"}));
    EXPECT_EQ(doc.keywords[5].place.line, 3u);  // a heading inside a node lands on its line
    EXPECT_EQ(read("No heading.\n").title, "README.md");
    // Empty input still gives one node with a line of text, so the document is never without a
    // card.
    EXPECT_EQ(shown(read("")), "@README.md\n(This file has no text.)\n");
}

// Letters become lower case, each blank becomes a hyphen and other punctuation is dropped. Hyphens
// are not merged: in "sources & lvtool" the & goes and the blanks on both sides stay as two
// hyphens. Hyphens and underscores already in the heading are kept.
TEST(Markdown, Slugs) {
    EXPECT_EQ(headingSlug("Card sources & lvtool"), "card-sources--lvtool");
    EXPECT_EQ(headingSlug("The `lv` program (v1.0)"), "the-lv-program-v10");
    EXPECT_EQ(headingSlug("snake_case-name"), "snake_case-name");
}

}  // namespace
}  // namespace lv::import::md

// Reading a formatted manual page: overstrikes out, sections at their headings,
// references to other pages, options where they are described.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/import/man/internal/ManFormatter.h"
#include "tools/import/man/internal/ManOptions.h"
#include "tools/import/man/internal/ManReferences.h"
#include "tools/import/man/internal/ManSections.h"

namespace lv::import::man {
namespace {

// Each case is one line with no newline, so exactly one line must come back. The overstrike cases
// cover both orders: the underscore may stand before the letter or after it, and a bold underscore
// is two underscores struck together, which must leave one rather than vanish as an underline.
TEST(ManPlainText, OverstrikesAndColoursGo) {
    const struct {
        const char* formatted;
        const char* plain;
    } cases[] = {
        {"N\bNA\bAM\bME\bE", "NAME"},                 // bold
        {"_\bf_\bi_\bl_\be", "file"},                 // underline
        {"f\b_i\b_", "fi"},                           // underline struck the other way
        {"\xc2\xb7\b\xc2\xb7 item", "\xc2\xb7 item"}, // a bold UTF-8 character
        {"_\b_x", "_x"},                              // a bold underscore
        {"\x1b[1mbold\x1b[0m text", "bold text"},     // colour sequences
        {"text   \r", "text"},                        // trailing blanks and CR
        {"\bx", "x"},                                 // a stray backspace
    };
    for (const auto& c : cases) {
        const auto lines = plainManText(c.formatted);
        // An ASSERT, because lines[0] below would read past the end of an empty result.
        ASSERT_EQ(lines.size(), 1u) << c.formatted;
        EXPECT_EQ(lines[0], c.plain) << c.formatted;
    }
    // The last newline ends its line and begins no other, so "a\n\nb\n" gives three lines, not
    // four. The blank line in the middle stays.
    EXPECT_EQ(plainManText("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
}

// The first line of the page becomes the header and the last the footer, and neither appears in a
// section. A section's lines begin with its heading and lose the blank lines at their end.
TEST(ManSections, SplitAtHeadingsWithoutHeaderAndFooter) {
    const std::vector<std::string> page = {
        "LS(1)                 User Commands                 LS(1)",
        "",
        "NAME",
        "       ls - list directory contents",
        "",
        "SEE ALSO",
        "       dir(1)",
        "   Subsection",
        "       more",
        "",
        "",
        "GNU coreutils 9.1       September 2022              LS(1)",
    };
    const ManParts parts = splitManPage(page);
    EXPECT_EQ(parts.header, page[0]);
    EXPECT_EQ(parts.footer, page.back());
    // Stops the test here if the split differs, since both sections are indexed below.
    ASSERT_EQ(parts.sections.size(), 2u);
    EXPECT_EQ(parts.sections[0].heading, "NAME");
    EXPECT_EQ(parts.sections[0].lines, (std::vector<std::string>{"NAME", "       ls - list directory contents"}));
    EXPECT_EQ(parts.sections[1].heading, "SEE ALSO");
    // The four lines are the heading, dir(1), the indented subsection title and its text. The two
    // blank lines before the footer are dropped.
    EXPECT_EQ(parts.sections[1].lines.size(), 4u);  // the subsection stays in the text
}

// Text ahead of the first heading gets a section of its own with an empty heading, so its lines
// hold only the text and no heading line. Code that walks the sections can therefore not take
// lines[0] to be a heading.
TEST(ManSections, TextBeforeTheFirstHeadingIsKept) {
    const ManParts parts = splitManPage({"HEAD", "   an indented start", "NAME", "   x", "FOOT"});
    ASSERT_EQ(parts.sections.size(), 2u);
    EXPECT_EQ(parts.sections[0].heading, "");
    EXPECT_EQ(parts.sections[0].lines, (std::vector<std::string>{"   an indented start"}));
}

// One reference with the pieces of text it covers: a single piece on one line, or one for each
// line when a name is broken at a hyphen.
struct Found {
    std::string name, section;
    std::vector<TextPiece> pieces;
};

// Runs findManReferences against a fixed list of installed pages. The list is no filter, as dir(1)
// is found without being on it. It settles how a name broken at a line end is joined:
// systemd-notify is listed with its hyphen, dircolors without one.
std::vector<Found> references(const std::vector<std::string>& lines) {
    const std::set<std::string> installed = {"ls", "systemd-notify", "dircolors", "File::Temp", "g++", "open"};
    std::vector<Found> out;
    // The set holds std::string and its default ordering can't look up a string_view, hence the
    // conversion. The section is ignored, so a name counts as installed in any section.
    for (auto& r : findManReferences(lines, [&](std::string_view n, std::string_view) {
             return installed.count(std::string(n)) > 0;
         }))
        out.push_back({r.name, r.section, r.pieces});
    return out;
}

// Columns count from 0 and the end is one past the last character: in "see ls(1)" the reference
// begins at 4 and ends at 9. A piece that ends in a hyphen includes it, so "  dir-" gives 2-6 even
// though the hyphen is absent from the joined name dircolors.
TEST(ManReferences, FoundInText) {
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> refs;  // name(section)@line:begin-end[+line:begin-end]
    } cases[] = {
        {{"see ls(1) and dir(1)."}, {"ls(1)@0:4-9", "dir(1)@0:14-20"}},
        {{"  File::Temp(3pm), g++(1), open(3p)"}, {"File::Temp(3pm)@0:2-17", "g++(1)@0:19-25", "open(3p)@0:27-35"}},
        {{"(see ls(1))"}, {"ls(1)@0:5-10"}},
        {{"quoted \"ls(1)\""}, {"ls(1)@0:8-13"}},
        {{"tcl array(n)"}, {"array(n)@0:4-12"}},
        {{"not f(x), (1) or sin(2x) but", "--opt(1) strips dashes"}, {"sin(2x)@0:17-24", "opt(1)@1:2-8"}},
        // Broken after the hyphen of the name: both pieces, one reference.
        {{"       see systemd-", "       notify(1) for"}, {"systemd-notify(1)@0:11-19+1:7-16"}},
        // The formatter hyphenated the name: the page without the hyphen.
        {{"  dir-", "  colors(1)"}, {"dircolors(1)@0:2-6+1:2-11"}},
        // A line ending in a hyphen before an installed page's name is no break.
        {{"  yes-", "  ls(1)"}, {"ls(1)@1:2-7"}},
        // Unknown either way: still one reference over both pieces.
        {{"  foo-", "  bar(1)"}, {"foo-bar(1)@0:2-6+1:2-8"}},
        // Not at the start of its line: no continuation.
        {{"  foo-", "  x bar(1)"}, {"bar(1)@1:4-10"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& f : references(c.lines)) {
            // Writes a reference in the notation of the refs field, so that a failure prints names
            // and positions side by side. A reference in two pieces reads
            // systemd-notify(1)@0:11-19+1:7-16.
            std::string s = f.name + '(' + f.section + ")@";
            for (std::size_t i = 0; i < f.pieces.size(); ++i) {
                if (i) s += '+';
                s += std::to_string(f.pieces[i].line) + ':' + std::to_string(f.pieces[i].begin) + '-' +
                     std::to_string(f.pieces[i].end);
            }
            got.push_back(s);
        }
        EXPECT_EQ(got, c.refs) << c.lines[0];
    }
}

TEST(ManOptions, TagLinesOnly) {
    const std::vector<std::string> page = {
        /* 0 */ "       -a, --all",
        /* 1 */ "              do not ignore entries starting with .",
        /* 2 */ "",
        /* 3 */ "       -1     list one file per line",
        /* 4 */ "",
        /* 5 */ "       --block-size=SIZE",
        /* 6 */ "              with -l, scale sizes",
        /* 7 */ "       -w COLS, --width=COLS  set the width",
        /* 8 */ "                              to COLS",
        /* 9 */ "       --sort  is  justified  prose  of  a  paragraph  that",
        /* 10 */ "       goes on here.",
        /* 11 */ "       --color is specified.  Or not.",
        /* 12 */ "",
        /* 13 */ "NAME   -x is a heading, not a tag",
        /* 14 */ "       - a dash alone",
        /* 15 */ "           text",
        /* 16 */ "       -c        If the -c option is present",
    };
    const auto tags = findManOptions(page);
    std::vector<std::string> got;
    for (const auto& t : tags) {
        // The tag is compared as printed, with its arguments, while the names come without dashes
        // or arguments: "-w COLS, --width=COLS" gives w and width.
        std::string s = std::to_string(t.line) + " [" + t.tag + "]";
        for (const auto& n : t.names) s += ' ' + n;
        got.push_back(s);
    }
    EXPECT_EQ(got, (std::vector<std::string>{
                       "0 [-a, --all] a all",
                       "3 [-1] 1",
                       "5 [--block-size=SIZE] block-size",
                       "7 [-w COLS, --width=COLS] w width",
                       "16 [-c] c",
                   }));
}

}  // namespace
}  // namespace lv::import::man

// A formatted page as a document: sections as nodes, references as links into
// the card files of installed pages, names and options as keywords.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LaidOutText.h"
#include "tools/import/common/CardLayout.h"
#include "tools/import/man/internal/ManDocument.h"

namespace lv::import::man {
namespace {

const std::vector<std::string> kPage = {
    "FOO(1)                 User Commands                FOO(1)",
    "",
    "NAME",
    "       foo, bar - do things",
    "",
    "DESCRIPTION",
    "       -q, --quiet",
    "              say less; see also",
    "              ls(1).",
    "",
    "       --block-size=N",
    "              in blocks",
    "",
    "       LS_COLORS   colours, when set;",
    "                   see below.",
    "       A sentence.  Of prose",
    "",
    "SEE ALSO",
    "       ls(1), nothere(1), systemd-",
    "       notify(8), foo(1)",
    "",
    "foo 1.0                 2024                         FOO(1)",
};

// Passed to manDocument as its lookup of card files; an empty result means the page has none, and
// the reference stays text. The name alone picks the file, the section need only be non-empty, so
// ls(8) would give ls.1 too.
std::string cardFileOf(std::string_view name, std::string_view section) {
    const std::map<std::string, std::string> installed = {
        {"ls", "ls.1"}, {"systemd-notify", "systemd-notify.8"}, {"foo", "foo.1"}};
    const auto it = installed.find(std::string(name));
    return it == installed.end() || section.empty() ? "" : it->second;
}

std::string targetOf(const LinkTarget& t) {
    switch (t.kind) {
    case LinkTarget::Kind::otherFile: return "=" + t.file;
    case LinkTarget::Kind::place: return "@" + std::to_string(t.place.node) + ":" + std::to_string(t.place.line);
    case LinkTarget::Kind::local: return "#" + t.name;
    default: return "?";
    }
}

// Writes linked spans as [text](target) and the rest as it is, so one string comparison checks the
// text, the extent of a link and where it leads.
std::string shown(const Line& l) {
    std::string out;
    for (const auto& s : l.spans) out += s.link ? "[" + s.text + "](" + targetOf(*s.link) + ")" : s.text;
    return out;
}

TEST(ManDocument, SectionsLinksAndKeywords) {
    // The second argument equals what cardFileOf returns for foo, which is how foo(1) can become a
    // place in this document instead of a link to a file.
    const ManDocument md = manDocument("foo(1)", "foo.1", kPage, cardFileOf);
    const Document& doc = md.doc;
    EXPECT_EQ(doc.title, "foo(1)");
    EXPECT_EQ(md.description, "do things");
    std::vector<std::string> names;
    for (const auto& n : doc.nodes) names.push_back(n.name);
    EXPECT_EQ(names, (std::vector<std::string>{"NAME", "DESCRIPTION", "SEE ALSO"}));

    // The first card lists the sections.
    EXPECT_EQ(shown(doc.nodes[0].body.back()),
              "Sections:  [DESCRIPTION](#DESCRIPTION)  [SEE ALSO](#SEE ALSO)");
    // References: installed pages are links, a broken one in both pieces, the
    // page itself leads to its first card; the others stay text.
    const auto& see = doc.nodes[2].body;
    EXPECT_EQ(shown(see[1]), "       [ls(1)](=ls.1), nothere(1), [systemd-](=systemd-notify.8)");
    // The two pieces are looked up as one name with its hyphen kept: the map knows systemd-notify,
    // and neither "systemd-" nor "notify" alone.
    EXPECT_EQ(shown(see[2]), "       [notify(8)](=systemd-notify.8), [foo(1)](@0:0)");
    EXPECT_EQ(shown(see.back()), "foo 1.0                 2024                         FOO(1)");  // the footer
    // Counts nothere(1). The footer's FOO(1) is unknown to cardFileOf as well, since the map has
    // foo in lower case, but it does not raise the count.
    EXPECT_EQ(doc.unresolved, 1u);
    EXPECT_EQ(shown(doc.nodes[1].body[3]), "              [ls(1)](=ls.1).");

    // Keywords: each option as written and, for context help, as a screen word, at its
    // tag's line; every entry of a tagged list; the page's names at its top.
    std::vector<std::string> keywords;
    for (const auto& k : doc.keywords) {
        keywords.push_back(k.word + "@" + std::to_string(k.place.node) + ":" + std::to_string(k.place.line) +
                           (k.preferred ? "!" : ""));
    }
    // A "!" marks a preferred keyword. The value =N is dropped from --block-size, which also gets
    // no form without dashes, unlike quiet. The page's own names come last in the list although
    // their place is the first line.
    EXPECT_EQ(keywords, (std::vector<std::string>{"-q@1:1", "--quiet@1:1", "q@1:1", "quiet@1:1",
                                                  "--block-size@1:5", "LS_COLORS@1:8", "foo@0:0!",
                                                  "bar@0:0!"}));
}

TEST(ManDocument, APageLongerThanACardTakesSeveralInOrder) {
    std::vector<std::string> page = {"LONG(1)   x   LONG(1)", "NAME", "       long - a long page", "DESCRIPTION"};
    for (int i = 0; i < 900; ++i) page.push_back("       paragraph line " + std::to_string(i) + " of the description");
    page.push_back("SEE ALSO");
    page.push_back("       ls(1)");
    page.push_back("long 1   2024   LONG(1)");
    const LaidOutFile laid =
        layOut(manDocument("long(1)", "long.1", page, cardFileOf).doc, CardTexts::kept);
    const int first = test::cardTitled(laid.file, "DESCRIPTION");
    const int second = test::cardTitled(laid.file, "DESCRIPTION (2)");
    ASSERT_GE(first, 0);
    ASSERT_EQ(second, first + 1);
    int expected = 0;
    // The count runs on from card to card, so a paragraph line lost, repeated or out of order at a
    // card boundary fails at that line. The loop ends once all 900 are seen or the cards run out.
    for (int c = first; c < static_cast<int>(laid.file.cards.size()) && expected < 900; ++c) {
        for (const auto& l : test::seeCard(laid.file.cards[static_cast<std::size_t>(c)]).lines) {
            if (l.find("paragraph line ") == std::string::npos) continue;
            EXPECT_NE(l.find("line " + std::to_string(expected) + " "), std::string::npos) << l;
            ++expected;
        }
    }
    EXPECT_EQ(expected, 900);
    EXPECT_GE(test::cardTitled(laid.file, "SEE ALSO"), second + 1);
}

TEST(ManDocument, ALineTheFormatterCouldNotBreakIsFilled) {
    std::string wide = "       (";
    for (int i = 0; i < 60; ++i) wide += "--option-" + std::to_string(i) + " | ";
    const std::string parts = "[--network-interface=[PROPERTY=VALUE,OTHER=VALUE],[mesh=MESH_NAME],[exclude=RANGES],[x=Y]]";
    // The run of 100 x has no place to break and is wider than a whole line, while the part after
    // it can be cut at its commas.
    wide += std::string(100, 'x') + ") " + parts;
    // A synopsis's group joined by blanks that must not break, and one word
    // wider than a line: no table, however narrow.
    const std::string group = "              [--boot-disk-kms-key=KEY : --boot-disk-kms-keyring=KEYRING --boot-disk-kms-location=LOCATION]";
    const std::string word = "              [--discard-local-ssds-at-termination-timestamp=DISCARD_LOCAL_SSDS_AT_TERMINATION_TIMESTAMP]";
    const std::string table = "       " + std::string(100, '-') + "  " + std::string(100, '-');  // no wider than a table may be
    std::string rule = "       ";
    // The character takes three bytes but one column, so this line is 87 columns and 247 bytes
    // wide; it must come through whole.
    for (int i = 0; i < 80; ++i) rule += "\xE2\x94\x80";  // a table's rule
    // One word is no table's row.
    const std::string url = "           https://cloud.google.com/compute/docs/reference/rest/v1/instanceGroupManagers/resize.";
    const ManDocument md = manDocument(
        "w(1)", "w.1", {"W(1)  x  W(1)", "SYNOPSIS", wide, group, word, "DESCRIPTION", table, rule, url, "w  1  W(1)"},
        cardFileOf);
    ASSERT_EQ(md.doc.nodes.size(), 2u);
    std::vector<std::string> description;
    for (const auto& line : md.doc.nodes[1].body) description.push_back(shown(line));
    // The table, 209 columns wide, and its rule stay as they are, but the URL is cut after "v1/":
    // that piece ends at column 67, and the next part with its slash would reach 89, past 78. The
    // second piece keeps the indent.
    const std::vector<std::string> described = {
        "DESCRIPTION", table, rule, "           https://cloud.google.com/compute/docs/reference/rest/v1/",
        "           instanceGroupManagers/resize.", "", "w  1  W(1)"};
    EXPECT_EQ(description, described);
    std::vector<std::string> synopsis;
    for (const auto& line : md.doc.nodes[0].body) synopsis.push_back(shown(line));
    std::string joined;
    // Starts at 1 to pass over the heading, which has no indent.
    for (std::size_t i = 1; i < synopsis.size(); ++i) {
        const std::string& l = synopsis[i];
        EXPECT_LE(l.size(), 78u) << l;
        EXPECT_EQ(l.compare(0, 7, "       "), 0) << l;
        EXPECT_NE(l[l.find_first_not_of(' ')], ',') << l;
        // Drops the indent and puts one blank at each line end, so the searches below work
        // wherever the lines were cut.
        joined += l.substr(l.find_first_not_of(' ')) + ' ';
    }
    // After the indent and "--option-59 | " a line has 78 - 21 = 57 columns left, so 64 x in a row
    // show that the run began on a line of its own.
    EXPECT_NE(joined.find("--option-59 | " + std::string(64, 'x')), std::string::npos) << joined;
    // A word wider than a line is cut between its parts.
    EXPECT_NE(joined.find("[--network-interface=[PROPERTY=VALUE,OTHER=VALUE],[mesh=MESH_NAME], [exclude"),
              std::string::npos) << joined;
    // The group breaks at a blank: its first line is 72 columns, and the location option would
    // make it 107. The single word has no blank and is cut after "=". Both keep their indent of
    // 14.
    const std::vector<std::string> expected = {
        "              [--boot-disk-kms-key=KEY : --boot-disk-kms-keyring=KEYRING",
        "              --boot-disk-kms-location=LOCATION]",
        "              [--discard-local-ssds-at-termination-timestamp=",
        "              DISCARD_LOCAL_SSDS_AT_TERMINATION_TIMESTAMP]",
    };
    // Guards the step back of four from the end below: the heading and the four lines expected
    // last.
    ASSERT_GE(synopsis.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(synopsis.end() - 4, synopsis.end()), expected);
}

TEST(ManDocument, ALineAStandInMakesWiderThanTheCardWrapsWithItsParagraph) {
    // 78 cells as the formatter wrote it, 80 with "(C)" and not a blank to spare.
    const std::string copyright = "       Copyright \xC2\xA9 2022 Free Software Foundation, Inc. License GPLv3+: GNU GPL";
    const std::string next = "       version 3 or later.";
    const ManDocument md = manDocument("w(1)", "w.1", {"W(1)  x  W(1)", "COPYRIGHT", copyright, next, "w  1  W(1)"},
                                       cardFileOf);
    const auto seen = test::seeCard(layOut(md.doc, CardTexts::kept).file.cards[0]);
    // Without " GPL" the line is 76 columns and fits. The word left over gets a line with the
    // paragraph's indent, and the next source line is not drawn up to it.
    const std::vector<std::string> expected = {
        "COPYRIGHT", "       Copyright (C) 2022 Free Software Foundation, Inc. License GPLv3+: GNU",
        "       GPL", "       version 3 or later."};
    ASSERT_GE(seen.lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(seen.lines.begin(), seen.lines.begin() + 4), expected);
}

}  // namespace
}  // namespace lv::import::man

// Every installed info manual imported as a user's first run imports them, and 50
// index entries chosen at random across the manuals: asked for the entry's term, the
// viewer shows the entry's card with the indexed line at the top of the text, or as
// near as the card's end allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "setup/ConfigBlock.h"
#include "setup/StartRequest.h"
#include "support/codec/TestCards.h"
#include "support/shell/ViewerFixture.h"
#include "tools/common/TextLines.h"
#include "tools/import/info/InfoFiles.h"
#include "tools/import/info/InfoImport.h"
#include "tools/import/info/InfoManual.h"
#include "tools/import/info/internal/IndexEntries.h"
#include "tools/inspect/CardText.h"
#include "tools/inspect/Scan.h"
#include "viewer/Viewer.h"

namespace lv::import::info {
namespace {

constexpr std::size_t kSamples = 50;
// Letters and digits a line must begin with to be told apart from its neighbours.
constexpr std::size_t kPrefix = 16;

std::string folded(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The ASCII letters and digits of a line, in lower case: quotes, dashes and other
// characters that the card shows in code page 437 stand-ins drop out.
std::string letters(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

struct Sample {
    std::string manual;
    std::string term;
    std::string indexed;  // the node's line the entry names, as the manual has it
};

// The entries whose term names one place, not a node or anchor (whose name wins), on
// a line of text a reader can recognise (no reference that the card rewrites).
void addSamples(const std::string& path, std::vector<Sample>& out) {
    Manual m;
    std::string reason;
    if (!readManual(path, m, reason)) return;
    std::map<std::string, std::size_t> nodes;
    std::set<std::string> names;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        nodes.emplace(m.nodes[i].header.node, i);
        names.insert(folded(m.nodes[i].header.node));
    }
    for (const auto& a : m.anchors) names.insert(folded(a.name));
    const KnownNode known = [&](const std::string& n) { return nodes.count(n) != 0; };
    std::vector<IndexEntry> entries;
    std::map<std::string, int> places;
    for (const auto& n : m.nodes) {
        for (auto& e : readIndexEntries(n.text, known)) {
            ++places[folded(indexWord(e.label))];
            entries.push_back(std::move(e));
        }
    }
    for (const auto& e : entries) {
        const std::string term = indexWord(e.label);
        const auto node = nodes.find(e.target.node);
        if (places[folded(term)] != 1 || names.count(folded(term)) || !e.target.manual.empty() ||
            node == nodes.end() || term.size() > 79)
            continue;
        const auto lines = tool::splitLines(m.nodes[node->second].text);
        if (e.line >= lines.size()) continue;
        const std::string line(lines[e.line]);
        if (letters(line).size() < 6 || line.find("*note") != std::string::npos ||
            line.find("*Note") != std::string::npos || line.find_first_of(std::string("\0\x7f", 2)) != std::string::npos)
            continue;
        out.push_back({manualName(path), term, line});
    }
}

class IndexLanding : public ViewerFixture {
protected:
    lv::test::TempDir library;
};

TEST_F(IndexLanding, FiftyEntriesAtRandomAcrossTheInstalledManualsOpenAtTheirLines) {
    if (::getenv("INFOPATH")) GTEST_SKIP() << "INFOPATH is set: not the machine's own manuals";
    const auto manuals = listManuals(infoPath());
    std::vector<Sample> candidates;
    for (const auto& path : manuals) addSamples(path, candidates);
    if (candidates.size() < kSamples) GTEST_SKIP() << "too few index entries installed";
    std::ostringstream out, err;
    ASSERT_EQ(importInfoCommand({"--all", "--into", library.path()}, out, err), 0) << err.str();

    std::mt19937 random(25);
    std::shuffle(candidates.begin(), candidates.end(), random);
    candidates.resize(kSamples);
    std::size_t landed = 0;
    for (const Sample& s : candidates) {
        SCOPED_TRACE(s.manual + ": " + s.term);
        const std::string file = library.file(s.manual + ".lvc");
        config.start.flags = kRequestKeyword;
        std::strncpy(config.start.keyword, s.term.c_str(), sizeof config.start.keyword - 1);
        ASSERT_EQ(run({file}, {kKeyAltX}), 0);
        const int card = viewer.pos.card;
        const int top = viewer.pos.row;

        const tool::CardFileScan scan = tool::scanCardFile(file);
        ASSERT_LT(static_cast<std::size_t>(card), scan.cards.size());
        const auto& c = scan.cards[static_cast<std::size_t>(card)];
        std::vector<std::string> shown;
        for (const auto& line : tool::textMarkup(c.text.symbols).lines) {
            std::string text;
            for (const auto& piece : line) text += piece.text;
            shown.push_back(letters(text));
        }
        const std::string want = letters(s.indexed).substr(0, kPrefix);
        const auto matches = [&](int line) {
            return line >= 0 && line < static_cast<int>(shown.size()) && shown[static_cast<std::size_t>(line)].rfind(want, 0) == 0;
        };
        // The indexed line at the top; or the card scrolled to its end with the line in view.
        const int height = scan.card.textHeight;
        bool ok = matches(top);
        const bool atEnd = top == std::max(0, static_cast<int>(shown.size()) - height);
        for (int line = top + 1; !ok && atEnd && line < top + height; ++line) ok = matches(line);
        EXPECT_TRUE(ok) << "card " << card + 1 << " shown from line " << top + 1 << ": " <<
            (top < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(top)] : "(beyond)") << "; want " << want;
        landed += ok;
    }
    std::cout << "index entries landing at their line: " << landed << " of " << kSamples << '\n';
}

}  // namespace
}  // namespace lv::import::info

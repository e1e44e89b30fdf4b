// Keyword places: the line of its card a keyword lands on, stored in a part of each
// keyword node that the plain lookup never reads.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/Chain.h"
#include "cardfile/Format.h"
#include "cardfile/Keyword.h"
#include "cardfile/RecFile.h"
#include "cardfile/Writer.h"
#include "support/pc/MemoryPcFixture.h"
#include "support/pc/TempFiles.h"

namespace lv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace format;

// The keyword lookup exactly as the file format gives it, written apart from ours: it
// reads entries and the keywords their offsets name, and nothing else of a node.
std::int32_t plainLookup(RecFile& f, const char* keyword) {
    std::uint8_t buf[kKeywordNodeMax];
    std::int32_t offset = f.header.keywordRoot;
    // A root offset of 0 means the file has no keyword index.
    if (offset == 0 || keyword[0] == 0) return errNotFound;
    // The limit of 64 levels ends the walk in a tree that links back to itself, which is then
    // reported as damaged.
    for (int depth = 0; depth < 64; ++depth) {
        std::uint16_t length = 0;
        const Status st = chainRead(f, offset, buf, sizeof buf, length);
        if (st < 0) return st;
        const int n = getI16(buf);
        int i = 0;
        for (; i < n; ++i) {
            // An entry takes 8 bytes: the offset of its word, its card, then its child in the last
            // four. Word offsets count from the end of the entries, so with two entries offset 0
            // is byte 18 of the node.
            const std::uint8_t* e = buf + 2 + 8 * i;
            const char* word = reinterpret_cast<const char*>(buf + 2 + 8 * n + getU16(e));
            const int order = keywordCompare(keyword, word);
            if (order == 0) return getU16(e + 2);
            // Entries ascend, so the first larger word ends the scan and i is the number of
            // smaller ones. The way down is the child of entry i - 1; with i at 0 there is none.
            if (order < 0) break;
        }
        if (i == 0) return errNotFound;
        offset = getI32(buf + 2 + 8 * (i - 1) + 4);
        if (offset == 0) return errNotFound;
    }
    return errDataMismatch;
}

// A card file open for its keyword index, with the buffer a lookup reads nodes into.
struct OpenIndex {
    RecFile file;
    // Borrowed from the fixture, which holds the array itself.
    std::uint8_t* kwBuf = nullptr;
};

class KeywordPlacesTest : public MemoryPcFixture {
protected:
    KeywordPlacesTest() : v(std::make_unique<OpenIndex>()) {
        // The record must be set up before the first open(), because open() begins by closing
        // whatever the file held.
        recInit(v->file, 1);
        v->kwBuf = kwBuf;
    }
    ~KeywordPlacesTest() override { recClose(v->file); }

    void open(const Bytes& bytes) {
        // Closing first lets one test go through several files, each written over the last under
        // the same name.
        recClose(v->file);
        const std::string name = test::writeBytes(bytes, dir.path(), "kw.lvc");
        ASSERT_EQ(recOpenHeader(v->file, name.c_str(), recModeRead), errOk);
    }
    void write(const std::vector<WriterKeyword>& words) {
        CardFileParts parts;
        parts.keywords = words;
        // The layout is kept because the tests walk its node offsets to read the raw nodes.
        layout = cardFileWrite(parts);
        open(layout.image);
    }
    // A file of one keyword node, given whole.
    void openNode(const Bytes& rec) {
        Bytes image = cardFileWrite(CardFileParts{}).image;
        // The node is appended behind an otherwise empty card file. The root and the length go
        // into the header only afterwards, as both depend on where the node landed and how far the
        // image grew.
        const std::int32_t at = chainWrite(image, rec.data(), rec.size());
        putI32(image.data() + kHdrKeywordRoot, at);
        putI32(image.data() + kHdrFileLength, static_cast<std::int32_t>(image.size()));
        open(image);
    }
    KeywordPlace find(const std::string& word, Status expect = errOk) {
        KeywordPlace p;
        // EXPECT is used because a function that returns a value cannot hold an ASSERT. On a
        // mismatch the caller still gets p.
        EXPECT_EQ(keywordFind(v->file, v->kwBuf, word.c_str(), p), expect) << word;
        return p;
    }

    test::TempDir dir;
    std::unique_ptr<OpenIndex> v;
    std::uint8_t kwBuf[kKeywordNodeMax];
    CardFileLayout layout;
};

TEST_F(KeywordPlacesTest, WrittenLinesAreFoundListedAndInvisibleToAPlainLookup) {
    std::mt19937 random(11);
    std::set<std::string> seen;
    std::vector<WriterKeyword> words;
    while (words.size() < 3000) {
        std::string w(1 + random() % 30, ' ');
        for (char& c : w) c = static_cast<char>('A' + random() % 26);
        // "ABCDE" becomes "AB DE".
        if (w.size() > 3) w[2] = ' ';  // several words, as index entries are
        // A repeated word is dropped, so each keyword has exactly one card and line to be compared
        // with.
        if (!seen.insert(w).second) continue;
        // About two words in three get a line other than 0, near 2000 of the 3000. That is why the
        // count of placed keywords below can be held to more than 1500.
        words.push_back({w, static_cast<std::uint16_t>(random() % 4096),
                         static_cast<std::uint16_t>(random() % 3 ? random() % 256 : 0)});
    }
    words.push_back({std::string(79, 'Z'), 4095, 255});
    write(words);
    // With this many nodes the lookups have to follow child links and not just scan a root.
    ASSERT_GT(layout.keywordNodes.size(), 10u);

    std::vector<KeywordEntry> listed;
    ASSERT_EQ(keywordEntries(v->file, listed), errOk);
    ASSERT_EQ(listed.size(), words.size());
    std::size_t placed = 0;
    for (const KeywordEntry& e : listed) {
        const KeywordPlace p = find(e.word);
        ASSERT_EQ(p.card, e.place.card) << e.word;
        ASSERT_EQ(p.line, e.place.line) << e.word;
        placed += e.place.line != 0;
    }
    EXPECT_GT(placed, 1500u);
    for (const WriterKeyword& w : words) {
        const KeywordPlace p = find(w.word);
        ASSERT_EQ(p.card, w.card) << w.word;
        ASSERT_EQ(p.line, w.line) << w.word;
        ASSERT_EQ(keywordLookup(v->file, v->kwBuf, w.word.c_str()), w.card);
        ASSERT_EQ(plainLookup(v->file, w.word.c_str()), w.card) << w.word;
    }
    EXPECT_EQ(plainLookup(v->file, "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"),
              errNotFound);
}

// A file whose keywords all land at the top of their cards is laid out exactly as
// before places existed: each node ends with its last keyword.
TEST_F(KeywordPlacesTest, WithoutLinesNoNodeCarriesAPlacesPart) {
    std::vector<WriterKeyword> words;
    for (int i = 0; i < 400; ++i) words.push_back({"word " + std::to_string(i), 1});
    write(words);
    for (std::int32_t at : layout.keywordNodes) {
        std::uint16_t length = 0;
        ASSERT_EQ(chainRead(v->file, at, kwBuf, sizeof kwBuf, length), errOk);
        // The last byte is the zero that ends the last keyword. A places part can end in zero as
        // well, since a line is stored low byte first, so the state is checked too.
        EXPECT_EQ(kwBuf[length - 1], 0) << "node at " << at;
        EXPECT_EQ(keywordNodePlaces(kwBuf, length, getI16(kwBuf)).state, NodePlaces::State::none);
    }
    EXPECT_EQ(find("word 7").line, 0);

    words[0].line = 3;  // one line anywhere: every node has the part
    write(words);
    for (std::int32_t at : layout.keywordNodes) {
        std::uint16_t length = 0;
        ASSERT_EQ(chainRead(v->file, at, kwBuf, sizeof kwBuf, length), errOk);
        EXPECT_EQ(keywordNodePlaces(kwBuf, length, getI16(kwBuf)).state, NodePlaces::State::ok);
    }
    EXPECT_EQ(find("word 0").line, 3);
}

// Node records made by hand: BETA (card 2) and DELTA (card 4), strings in the order
// given, then tail bytes.
Bytes node(bool deltaFirst, const Bytes& tail) {
    const std::string beta = "BETA", delta = "DELTA";
    const std::string strings = deltaFirst ? delta + '\0' + beta + '\0' : beta + '\0' + delta + '\0';
    // Two bytes of count and two entries of 8 make 18 bytes before the strings. The zero fill
    // leaves both child offsets at 0, so no lookup goes below this node.
    Bytes rec(2 + 16 + strings.size() + tail.size(), 0);
    putU16(rec.data(), 2);
    // The entries stay in the order BETA, DELTA; only the strings change places. DELTA and its
    // zero take 6 bytes, so BETA then starts at 6; otherwise DELTA starts at 5, behind BETA and
    // its zero.
    putU16(rec.data() + 2, deltaFirst ? 6 : 0);
    putU16(rec.data() + 4, 2);
    putU16(rec.data() + 10, deltaFirst ? 0 : 5);
    putU16(rec.data() + 12, 4);
    std::memcpy(rec.data() + 18, strings.data(), strings.size());
    for (std::size_t i = 0; i < tail.size(); ++i) rec[18 + strings.size() + i] = tail[i];
    return rec;
}

TEST_F(KeywordPlacesTest, APlacesPartIsReadOnlyWhenItFitsItsEntries) {
    struct Case {
        const char* what;
        bool deltaFirst;
        Bytes tail;
        NodePlaces::State state;
        std::uint16_t betaLine, deltaLine;
    };
    // A tail is the tag, the width of an entry, then one entry for each keyword in entry order,
    // whose first two bytes are the line, low byte first: 0x2C, 1 is 300. Two entries of width 2
    // need exactly 6 bytes, so 4 or 7 are damaged. Width 1 is damaged although its length fits,
    // because a line needs two bytes. Without the tag in front, the tail does not count as a
    // places part at all.
    const Case cases[] = {
        {"no tail", false, {}, NodePlaces::State::none, 0, 0},
        {"two lines", false, {kKwPlacesTag, 2, 7, 0, 0x2C, 1}, NodePlaces::State::ok, 7, 300},
        {"strings stored in another order", true, {kKwPlacesTag, 2, 7, 0, 9, 0}, NodePlaces::State::ok, 7, 9},
        {"wider entries", false, {kKwPlacesTag, 3, 7, 0, 0xAA, 9, 0, 0xBB}, NodePlaces::State::ok, 7, 9},
        {"bytes of another kind", false, {'x', 'y', 'z'}, NodePlaces::State::none, 0, 0},
        {"one entry short", false, {kKwPlacesTag, 2, 7, 0}, NodePlaces::State::damaged, 0, 0},
        {"one byte over", false, {kKwPlacesTag, 2, 7, 0, 9, 0, 0}, NodePlaces::State::damaged, 0, 0},
        {"entries too narrow", false, {kKwPlacesTag, 1, 7, 9}, NodePlaces::State::damaged, 0, 0},
        {"the tag alone", false, {kKwPlacesTag}, NodePlaces::State::damaged, 0, 0},
    };
    for (const Case& c : cases) {
        const Bytes rec = node(c.deltaFirst, c.tail);
        EXPECT_EQ(keywordNodePlaces(rec.data(), rec.size(), 2).state, c.state) << c.what;
        openNode(rec);
        // Whatever the tail, the cards are found as the plain lookup finds them.
        EXPECT_EQ(plainLookup(v->file, "beta"), 2) << c.what;
        EXPECT_EQ(find("beta").card, 2) << c.what;
        EXPECT_EQ(find("beta").line, c.betaLine) << c.what;
        EXPECT_EQ(find("DELTA").card, 4) << c.what;
        EXPECT_EQ(find("DELTA").line, c.deltaLine) << c.what;
        std::vector<KeywordEntry> listed;
        ASSERT_EQ(keywordEntries(v->file, listed), errOk) << c.what;
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[1].place.line, c.deltaLine) << c.what;
    }
    // GAMMA sorts after DELTA, whose child is 0. The file still open is the one with the tag
    // alone, so a damaged part does not turn a missing keyword into an error.
    find("GAMMA", errNotFound);
}

}  // namespace
}  // namespace lv

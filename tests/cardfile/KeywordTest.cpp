/*
 * Builds card files in memory, writes them to a temporary folder and checks what keywordLookup and
 * keywordList make of their keyword trees. The large index comes from cardFileWrite; small and
 * damaged trees are laid down by hand with node() and append(), a child before its parent, because
 * the parent's entry needs the child's offset. open() then puts the root and the length into the
 * header, so it has to follow the last append(). The image stays in the fixture, so a test can
 * close the file, append more nodes and open it again with another root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "cardfile/Keyword.h"
#include "cardfile/RecFile.h"
#include "cardfile/Writer.h"
#include "support/pc/MemoryPcFixture.h"
#include "support/pc/TempFiles.h"

namespace lv {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
    std::string word;
    std::uint16_t card;
    // File offset of the node with the keywords after this one, or 0 for none.
    std::int32_t child;
};

// A keyword node record: count, entries, then the words in entry order.
Bytes node(const std::vector<Entry>& entries) {
    Bytes rec(2 + 8 * entries.size());
    putU16(rec.data(), static_cast<std::uint16_t>(entries.size()));
    std::size_t str = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The pointer is taken anew for each entry, because the inserts below can move the
        // record's bytes.
        std::uint8_t* e = rec.data() + 2 + 8 * i;
        putU16(e, static_cast<std::uint16_t>(str));
        putU16(e + 2, entries[i].card);
        putI32(e + 4, entries[i].child);
        rec.insert(rec.end(), entries[i].word.begin(), entries[i].word.end());
        rec.push_back(0);
        // The added 1 is the closing zero. For BETA and DELTA the offsets are 0 and 5, and the
        // whole record is 18 + 11 = 29 bytes.
        str += entries[i].word.size() + 1;
    }
    return rec;
}

std::string swapCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return s;
}

// Folding goes to upper case, which keeps the underscore after the letters. The byte order of
// folded words is then the order of the index.
std::string folded(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return s;
}

// A card file open for its keyword index, with the buffer a lookup reads nodes into.
struct OpenIndex {
    RecFile file;
    std::uint8_t* kwBuf = nullptr;
};

class KeywordTest : public MemoryPcFixture {
protected:
    KeywordTest() : v(std::make_unique<OpenIndex>()) {
        recInit(v->file, 1);
        v->kwBuf = kwBuf;
        // An empty card file supplies the header that append() adds nodes behind.
        image = cardFileWrite(CardFileParts{}).image;
    }
    // A test may already have closed the file, as the last one does, so this can be a second
    // close.
    ~KeywordTest() override { recClose(v->file); }

    // Returns the offset of the new node, for use as a child or as the root.
    std::int32_t append(const Bytes& rec) { return chainWrite(image, rec.data(), rec.size()); }
    // Writes the image with keywordRoot as its keyword root and opens it.
    void open(std::int32_t keywordRoot) {
        putI32(image.data() + format::kHdrKeywordRoot, keywordRoot);
        putI32(image.data() + format::kHdrFileLength, static_cast<std::int32_t>(image.size()));
        const std::string name = test::writeBytes(image, dir.path(), "kw.lvc");
        // A failed ASSERT leaves only open(); the test that called it goes on.
        ASSERT_EQ(recOpenHeader(v->file, name.c_str(), recModeRead), errOk);
    }
    std::int32_t lookup(const std::string& word) { return keywordLookup(v->file, v->kwBuf, word.c_str()); }
    // A running total, so tests compare the values before and after a lookup.
    unsigned reads() const { return machine.fileCalls(FileOp::read); }

    // Root BETA and DELTA; BETA's child holds CHARLIE, DELTA's child EPSILON.
    void greekTree(std::int32_t deltaChild = -1) {
        const std::int32_t c1 = append(node({{"CHARLIE", 3, 0}}));
        const std::int32_t c2 = append(node({{"EPSILON", 5, 0}, {"ZULU", 26, 0}}));
        // A negative deltaChild picks the usual child. With another value the EPSILON node is
        // still in the file, but nothing leads to it.
        root = append(node({{"BETA", 2, c1}, {"DELTA", 4, deltaChild < 0 ? c2 : deltaChild}}));
        open(root);
    }

    test::TempDir dir;
    std::unique_ptr<OpenIndex> v;
    std::uint8_t kwBuf[format::kKeywordNodeMax];
    Bytes image;
    std::int32_t root = 0;
};

TEST_F(KeywordTest, AFewThousandWrittenKeywordsAreAllFoundAndNothingElse) {
    // The fixed seed gives the same words on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz_0123456789";
    std::set<std::string> keys;  // folded
    std::vector<WriterKeyword> words;
    while (words.size() < 3000) {
        std::string w(1 + random() % 24, ' ');
        for (char& c : w) {
            c = alphabet[random() % alphabet.size()];
            if (random() % 2) c = swapCase(std::string(1, c))[0];
        }
        // Words that differ only in case are one keyword to the index, so "Ab" is dropped once
        // "aB" is in.
        if (keys.insert(folded(w)).second) {
            // The count stays below 4096 here, so each of these words has a card of its own and a
            // hit on the wrong entry shows.
            words.push_back({w, static_cast<std::uint16_t>(words.size() % 4096)});
        }
    }
    words.push_back({std::string(79, 'q'), 4095});
    keys.insert(folded(words.back().word));

    CardFileParts parts;
    parts.keywords = words;
    const CardFileLayout layout = cardFileWrite(parts);
    image = layout.image;
    ASSERT_GT(layout.keywordNodes.size(), 3u);
    open(layout.keywordRoot);

    std::vector<std::string> listed;
    ASSERT_EQ(keywordList(v->file, listed), errOk);
    std::vector<WriterKeyword> inOrder = words;
    // The list has to give the words with their letters as written, in the order that ignores
    // case.
    std::sort(inOrder.begin(), inOrder.end(), [](const WriterKeyword& a, const WriterKeyword& b) {
        return keywordCompare(a.word, b.word) < 0;
    });
    ASSERT_EQ(listed.size(), inOrder.size());
    for (std::size_t i = 0; i < listed.size(); ++i) ASSERT_EQ(listed[i], inOrder[i].word);

    for (const WriterKeyword& w : words) {
        ASSERT_EQ(lookup(w.word), w.card) << w.word;
        ASSERT_EQ(lookup(swapCase(w.word)), w.card) << w.word;
    }

    std::vector<std::string> sorted(keys.begin(), keys.end());  // byte order of folded words
    // Byte 1 is lower than every character of the alphabet, so it sorts before any word when alone
    // and directly after a word when added to it.
    EXPECT_EQ(lookup("\x01"), errNotFound);                     // before the first
    EXPECT_EQ(lookup(sorted.back() + "\x01"), errNotFound);     // after the last
    EXPECT_EQ(lookup(std::string(79, '\xFF')), errNotFound);
    int prefixes = 0;
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        // This falls into the gap between two neighbours, wherever the tree puts them, including
        // the gaps between a node and its parent.
        ASSERT_EQ(lookup(sorted[i] + "\x01"), errNotFound) << "between " << sorted[i];
        const std::string prefix = sorted[i].substr(0, sorted[i].size() - 1);
        // One-letter words leave an empty prefix, and some prefixes are keywords themselves; both
        // are passed over. The count at the end shows that enough were left to check.
        if (!prefix.empty() && !keys.count(prefix)) {
            ASSERT_EQ(lookup(prefix), errNotFound) << prefix;
            ++prefixes;
        }
    }
    EXPECT_GT(prefixes, 2000);
}

TEST_F(KeywordTest, CaseOfLettersDoesNotMatter) {
    root = append(node({{"INDEX", 7, 0}, {"lower", 8, 0}}));
    open(root);
    EXPECT_EQ(lookup("index"), 7);
    EXPECT_EQ(lookup("InDeX"), 7);
    EXPECT_EQ(lookup("LOWER"), 8);
}

TEST_F(KeywordTest, TheUnderscoreSortsAfterEveryLetter) {
    // The underscore lies between the upper and the lower case letters in ASCII. Folding to lower
    // case would put A_ before az, and this node would be out of order.
    root = append(node({{"az", 1, 0}, {"A_", 2, 0}}));
    open(root);
    EXPECT_EQ(lookup("AZ"), 1);
    EXPECT_EQ(lookup("a_"), 2);
}

TEST_F(KeywordTest, TheSearchDescendsIntoTheChildOfTheLastSmallerEntry) {
    greekTree();
    const unsigned before = reads();
    EXPECT_EQ(lookup("ALPHA"), errNotFound);
    // ALPHA sorts before the first entry, and no child stands for that range, so the search ends
    // without another read.
    EXPECT_EQ(reads() - before, 1u);  // the root alone

    EXPECT_EQ(lookup("beta"), 2);
    EXPECT_EQ(lookup("DELTA"), 4);
    EXPECT_EQ(lookup("CHARLIE"), 3);   // below BETA
    EXPECT_EQ(lookup("EPSILON"), 5);   // below DELTA
    EXPECT_EQ(lookup("ZULU"), 26);
    // GAMMA goes below DELTA and stops between EPSILON and ZULU, as EPSILON has no child.
    EXPECT_EQ(lookup("GAMMA"), errNotFound);
    EXPECT_EQ(lookup("DELT"), errNotFound);  // a prefix sorts first: below BETA
    EXPECT_EQ(lookup("ZULUS"), errNotFound);
}

TEST_F(KeywordTest, AMissingChildEndsTheSearch) {
    greekTree(0);
    EXPECT_EQ(lookup("ZETA"), errNotFound);
    // The missing child is DELTA's; the way below BETA is not affected.
    EXPECT_EQ(lookup("CHARLIE"), 3);
}

TEST_F(KeywordTest, NothingToSearchIsNotFound) {
    open(0);
    EXPECT_EQ(lookup("ANY"), errNotFound);
    // The count is signed: -1 is stored as 0xFFFF and has to read as no entries, not as 65535. The
    // record still holds ANY, so only the count hides it.
    const std::int16_t counts[] = {0, -1};
    for (std::int16_t n : counts) {
        Bytes rec = node({{"ANY", 1, 0}});
        putU16(rec.data(), static_cast<std::uint16_t>(n));
        // This open() does not close the file before it, so each test that opens again must do so.
        recClose(v->file);
        open(append(rec));
        EXPECT_EQ(lookup("ANY"), errNotFound) << n;
    }
    EXPECT_EQ(lookup(""), errNotFound);
}

TEST_F(KeywordTest, DamagedNodesAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(Bytes& rec);
    };
    // The undamaged record is 29 bytes long, and the second entry starts at byte 2 + 8, where its
    // string offset is changed.
    const Case cases[] = {
        {"count beyond the record", [](Bytes& r) { putU16(r.data(), 200); }},
        {"string offset outside the node", [](Bytes& r) { putU16(r.data() + 2 + 8, 500); }},
        {"string offset just past the end", [](Bytes& r) {
             // 29 - 18 leaves 11 bytes of strings with offsets 0 to 10, so 11 is the first one
             // outside.
             putU16(r.data() + 2 + 8, static_cast<std::uint16_t>(r.size() - 18));
         }},
        {"last keyword without its zero", [](Bytes& r) { r.back() = 'X'; }},
        {"node above 1024 bytes", [](Bytes& r) { r.resize(1025, 0); }},
        {"node shorter than its count", [](Bytes& r) { r.resize(1); }},
    };
    for (const Case& c : cases) {
        Bytes rec = node({{"BETA", 2, 0}, {"DELTA", 4, 0}});
        c.damage(rec);
        recClose(v->file);
        open(append(rec));
        // Both words sort at or after DELTA, so neither search can end before it needs the second
        // entry.
        EXPECT_EQ(lookup("DELTA"), errDataMismatch) << c.what;
        EXPECT_EQ(lookup("ZETA"), errDataMismatch) << c.what;
    }
}

TEST_F(KeywordTest, ATreeThatLinksBackIsRefused) {
    // The child of DELTA points back at the root, and in a second file at itself.
    const std::int32_t self = static_cast<std::int32_t>(image.size());
    // A node is appended at the end of the image, so the size taken beforehand is its own offset.
    // That is how it can name itself as a child, and the check below confirms it.
    root = append(node({{"BETA", 2, 0}, {"DELTA", 4, self}}));
    EXPECT_EQ(root, self);
    open(root);
    EXPECT_EQ(lookup("ZETA"), errDataMismatch);

    recClose(v->file);
    const std::int32_t inner = static_cast<std::int32_t>(image.size());
    const std::int32_t child = append(node({{"EPSILON", 5, inner}}));
    EXPECT_EQ(child, inner);
    open(append(node({{"BETA", 2, 0}, {"DELTA", 4, child}})));
    EXPECT_EQ(lookup("EPSILON"), 5);
    // EPSILON leads to a node that starts with EPSILON again, itself: the walk ends
    // after no more levels than the file has room for nodes.
    const unsigned before = reads();
    EXPECT_EQ(lookup("ZETA"), errDataMismatch);
    EXPECT_LE(reads() - before, image.size() / 19 + 2);
}

// A child node whose first keyword equals (ignoring case) the keyword that leads to
// it, or sorts before it: that entry cannot be reached, every other keyword of the
// node can.
TEST_F(KeywordTest, AChildStartingAtOrBelowItsParentsKeywordKeepsTheRestReachable) {
    const std::int32_t child = append(node({{"delta", 9, 0}, {"DELTOID", 6, 0}, {"EPSILON", 5, 0}}));
    open(append(node({{"BETA", 2, 0}, {"DELTA", 4, child}})));
    // The match in the root ends the search, so card 4 is given and never the 9 of the "delta"
    // below it.
    EXPECT_EQ(lookup("DELTA"), 4);
    EXPECT_EQ(lookup("deltoid"), 6);
    EXPECT_EQ(lookup("EPSILON"), 5);
    EXPECT_EQ(lookup("ZETA"), errNotFound);

    // A child whose first keyword sorts before the one above it is scanned as it
    // stands: that keyword lies where no lookup leads, the rest are found.
    recClose(v->file);
    const std::int32_t before = append(node({{"Index", 9, 0}, {"kappa", 5, 0}}));
    open(append(node({{"BETA", 2, 0}, {"jolly", 4, before}})));
    EXPECT_EQ(lookup("KAPPA"), 5);
    // Index lies between BETA and jolly, so the search turns to BETA's child, which is 0, and does
    // not see the node below jolly.
    EXPECT_EQ(lookup("Index"), errNotFound);
    EXPECT_EQ(lookup("lambda"), errNotFound);
}

TEST_F(KeywordTest, TheListGivesEveryKeywordInOrderAndStopsAtATreeOutOfOrder) {
    std::vector<std::string> words;
    open(0);
    EXPECT_EQ(keywordList(v->file, words), errOk);
    EXPECT_TRUE(words.empty()) << "no keyword index";

    recClose(v->file);
    greekTree();
    EXPECT_EQ(keywordList(v->file, words), errOk);
    EXPECT_EQ(words, (std::vector<std::string>{"BETA", "CHARLIE", "DELTA", "EPSILON", "ZULU"}));

    // DELTA's child holds a keyword that sorts before DELTA, then one that leads back
    // to the root: each stops the list where the order breaks.
    recClose(v->file);
    greekTree(append(node({{"ALPHA", 1, 0}})));
    EXPECT_EQ(keywordList(v->file, words), errDataMismatch);
    // The word that breaks the order is left out, and the five words of the call before are gone,
    // so the list is started afresh each time.
    EXPECT_EQ(words, (std::vector<std::string>{"BETA", "CHARLIE", "DELTA"}));
    recClose(v->file);
    const std::int32_t self = static_cast<std::int32_t>(image.size());
    open(append(node({{"BETA", 2, 0}, {"DELTA", 4, self}})));
    EXPECT_EQ(keywordList(v->file, words), errDataMismatch);
    // The root comes up again below DELTA, and its first word, BETA, sorts before DELTA. The order
    // check is thus enough to end the loop.
    EXPECT_EQ(words, (std::vector<std::string>{"BETA", "DELTA"}));
}

TEST_F(KeywordTest, ReadErrorsPassUp) {
    greekTree();
    // Changes the second byte of the root's record in the file, ahead of any keyword data, so the
    // error comes from reading the record and not from the node check.
    image[static_cast<std::size_t>(root) + 1] = 0x7D;
    recClose(v->file);
    open(root);
    EXPECT_EQ(lookup("BETA"), errSync);
    // The root is still damaged, but a failed read or seek is reported first, since no bytes have
    // arrived to be checked.
    machine.failNextRead();
    EXPECT_EQ(lookup("CHARLIE"), errReadWrite);
    machine.failNextSeek();
    EXPECT_EQ(lookup("CHARLIE"), errSeek);
    recClose(v->file);
    EXPECT_EQ(lookup("CHARLIE"), errNotOpen);
}

}  // namespace
}  // namespace lv

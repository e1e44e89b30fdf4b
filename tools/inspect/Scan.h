#pragma once
// A card file read whole with the viewer's readers, tolerantly: every part that
// can be read is kept, every part that cannot is noted as a problem with where
// it lies, and reading goes on. dump, check and decompile work from this.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ErrorCodes.h"
#include "cardfile/Format.h"
#include "cardfile/RecFile.h"
#include "tools/inspect/CardText.h"
#include "viewer/FileLoad.h"

namespace lv::tool {

struct Problem {
    std::string where;          // "card 3", "card index leaf page 2", "file header"
    std::int32_t offset = -1;   // file offset of that part; -1 when it has none
    std::string what;
};

struct Block {
    std::int32_t offset = 0;
    std::int32_t size = 0;      // its length byte + 1
};

struct RecordScan {
    std::int32_t offset = 0;    // the chain's first block
    Status status = errOk;      // of reading it
    std::vector<std::uint8_t> bytes;
    std::vector<Block> blocks;  // as far as they could be followed
};

struct CardScan {
    RecordScan record;
    bool indexed = false;       // the card index gives its offset
    bool headerOk = false;      // the record holds a header with its title ended
    std::uint8_t defaultLink = 0;
    std::int16_t width = 0;
    std::int16_t lines = 0;
    std::string title;
    std::size_t textAt = 0;     // offset of the encoded text in the record
    DecodedText text;
};

struct KeywordScan {
    std::string word;
    std::uint16_t card = 0;
    std::uint16_t line = 0;     // of its node's places part; 0 without one
    std::int32_t node = 0;      // offset of the node that holds it
};

struct CardFileScan {
    std::string path;
    Status openStatus = errOk;  // of opening the file; nothing else is read when it failed
    std::int32_t realLength = 0;
    FileHeader file{};
    bool cardFile = false;      // its header is a card file's: the rest was read
    bool cardHeaderOk = false;  // read whole, title ended within its 80 bytes
    CardFileHeader card{};
    std::uint16_t treeLength = 0;  // as the field says
    std::vector<std::uint8_t> tree;  // as far as it could be read, at most 1020 bytes
    RecordScan bar;
    std::vector<std::uint8_t> hotKeys;
    DecodedText barText;
    bool barTextOk = false;     // the hot-key list leaves room for the text
    RecordScan root;
    std::vector<std::int32_t> rootEntries;
    std::vector<RecordScan> leaves;
    std::vector<std::vector<std::int32_t>> leafEntries;
    std::vector<CardScan> cards;          // as many as the header counts (at most 4096)
    std::vector<KeywordScan> keywords;    // in the order of the index
    std::vector<RecordScan> keywordNodes; // in the order they were visited
    std::vector<Problem> problems;
    // What the viewer reads all the same, though a writer would not have made it so.
    std::vector<Problem> warnings;

    void problem(std::string where, std::int32_t offset, std::string what) {
        problems.push_back({std::move(where), offset, std::move(what)});
    }
    void warning(std::string where, std::int32_t offset, std::string what) {
        warnings.push_back({std::move(where), offset, "warning: " + std::move(what)});
    }
};

// Every structure of the file, every card decoded, every keyword looked up again.
// Needs an installed PC.
CardFileScan scanCardFile(const std::string& path);

// A keyword of the index, which lies in the node read (valid for the call only).
using KeywordSeen = std::function<void(std::string_view word)>;

// What a link into the file needs of it: the headers and the keyword index, with
// the problems found in them (warnings are not looked for). cards stays empty
// (card.cardCount says how many there are), and so do keywords: each is given to
// seen instead, in the order of the index. An empty seen reads the headers alone.
// Needs an installed PC.
CardFileScan scanLinkTarget(const std::string& path, const KeywordSeen& seen);

// Reads the chain at offset into rec: its blocks as far as they can be followed
// and its record through the viewer's chain reader (measured first, as records
// read into the viewer's arrays are). The reader's status.
Status readRecord(RecFile& f, std::int32_t offset, bool measureFirst, RecordScan& rec);

// The same without following the blocks one by one: rec.blocks stays empty.
Status readRecordBytes(RecFile& f, std::int32_t offset, bool measureFirst, RecordScan& rec);

// "card 3" (counted from 1, as the viewer shows it).
std::string cardName(std::size_t index);

// The message of a reader's status, for problems.
std::string statusText(Status st);

// Problems as lines "FILE: WHERE (offset N): WHAT".
std::string problemLine(const std::string& file, const Problem& p);

}  // namespace lv::tool

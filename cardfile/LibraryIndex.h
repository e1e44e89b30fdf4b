#pragma once
// The library index: one file in a help library that lists, for every card file
// there, its name, label and description and every keyword it holds, with the
// entries of the library's directory, so that one lookup answers for the whole
// library without opening a card file. lvtool writes it whenever an import changes
// the library; lv and `lvtool apropos` read it. Its layout is in docs/import.md.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/MappedFile.h"

namespace lv {

inline constexpr const char* kLibraryIndexName = ".library-index";

enum class LibraryEntryKind : std::uint8_t {
    file,       // the card file itself: a manual, a man page; opens its first card
    directory,  // an entry of the library's directory: a label leading to a keyword
    keyword,    // a keyword of the card file
};

// A card file of the library, without its extension ("coreutils", "ls.1").
struct LibraryFile {
    std::string name;
    std::string label;         // how it is named to a reader: "coreutils", "ls(1)"
    std::string description;   // one line, code page 437
    std::uint32_t order = 0;   // rank among equal matches: manuals in the directory's
                               // order, then man pages by man's order of sections
    std::uint64_t stamp = 0;   // size and change time of the card file when read
};

struct LibraryEntry {
    LibraryEntryKind kind = LibraryEntryKind::keyword;
    std::uint32_t file = 0;    // index into the files
    std::string word;          // what matches and is shown
    std::string keyword;       // where it opens (empty: the first card)
    std::string description;   // a directory entry's own; others take their file's
};

// What a writer hands over: files sorted by name, entries in any order.
struct LibraryIndexContent {
    std::vector<LibraryFile> files;
    std::vector<LibraryEntry> entries;
};

// The image of the index file. Entries are stored in the order of their files'
// ranks, files by name.
std::vector<std::uint8_t> libraryIndexImage(const LibraryIndexContent& content);

// One match of a lookup, best first.
struct LibraryMatch {
    LibraryEntryKind kind;
    std::string word;
    std::string keyword;
    std::string description;
    LibraryFile file;
};

// A part of the mapped index file.
struct Bytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// A library index read from its file, which is mapped whole: a lookup reads the
// pages it needs straight from the page cache, with nothing copied or allocated
// for them. Every read is bounded by what the file holds and what its header
// says; a header or block whose check value does not hold makes the index damaged.
class LibraryIndex {
public:
    enum class State : std::uint8_t { missing, damaged, ready };

    // Maps the file and checks its header and file table. The file names the
    // index, normally FOLDER/.library-index.
    State open(const std::string& path);
    State state() const { return state_; }

    // The files in the order of their names, read from the table as they are asked for.
    std::size_t fileCount() const { return fileCount_; }
    LibraryFile fileAt(std::size_t i) const;

    // The card file named (without extension); false when there is none.
    bool file(std::string_view name, LibraryFile& out) const;

    // The files whose names begin with prefix, in the order of their names.
    std::vector<LibraryFile> filesBeginningWith(std::string_view prefix) const;

    // Every entry whose word (or, for a file or directory entry, its description)
    // holds each of the words, ASCII case ignored; best first: the word itself,
    // then a word that begins with it, then one that holds it; manuals and pages
    // before directory entries before keywords; then by the files' ranks. At most
    // limit matches; total counts them all. Checks the entries on the first call;
    // damaged when they do not hold together.
    std::vector<LibraryMatch> search(const std::vector<std::string>& words, std::size_t limit,
                                     std::size_t& total);

    // The entries whose word is exactly keyword (ASCII case ignored), best first.
    std::vector<LibraryMatch> exact(std::string_view keyword, std::size_t limit);

    // Every entry, for a writer that keeps what did not change. False when the
    // entries cannot be read or do not hold together.
    bool allEntries(std::vector<LibraryEntry>& out);

private:
    bool readEntries();
    std::string_view fileName(std::size_t i) const;
    bool entryAt(std::uint32_t i, LibraryEntry& out) const;
    bool fail();

    State state_ = State::missing;
    MappedFile map_;
    Bytes files_;                         // the file table and its strings
    std::uint32_t fileCount_ = 0;
    std::uint32_t entryCount_ = 0;
    std::uint32_t entriesAt_ = 0, entriesSize_ = 0, foldAt_ = 0, foldSize_ = 0;
    std::uint64_t entriesHash_ = 0;
    Bytes entries_;                       // the entry table, the folded words, their texts
    bool entriesRead_ = false;
};

// a-z for A-Z, as keywords compare; other bytes as they are.
std::string foldCase(std::string_view text);

}  // namespace lv

#pragma once
// A jump request: where the viewer goes next (a card file to load, a card number,
// a keyword). The configuration block stores one in its 80-byte file layout; the
// requests built while the viewer runs hold a full path of this platform.

#include <cstddef>
#include <cstdint>

#include "pc/PcFiles.h"

namespace lv {

// Bits of `flags`; other bits have no effect.
constexpr std::uint16_t kRequestKeyword = 1;     // the keyword is given in `keyword`
constexpr std::uint16_t kRequestScreenWord = 2;  // take the word under the text cursor
constexpr std::uint16_t kRequestLoadFile = 4;    // load the card file named in `file`

// Special values of `card` (otherwise a card number counted from 1).
constexpr std::int16_t kRequestLastCard = -1;
constexpr std::int16_t kRequestKeepPosition = -2;

constexpr std::size_t kStoredFileSize = 80;   // 79 characters and the zero
constexpr std::size_t kKeywordSize = 80;

// The 164 bytes laid out inside the configuration block of the program file.
#pragma pack(push, 1)
struct StoredStartRequest {
    std::uint16_t flags;
    std::int16_t card;
    char file[kStoredFileSize];
    char keyword[kKeywordSize];
};
#pragma pack(pop)

static_assert(sizeof(StoredStartRequest) == 164);
static_assert(offsetof(StoredStartRequest, flags) == 0);
static_assert(offsetof(StoredStartRequest, card) == 2);
static_assert(offsetof(StoredStartRequest, file) == 4);
static_assert(offsetof(StoredStartRequest, keyword) == 84);

// A request in memory. `file` is built from a card file's directory, so it holds a
// full POSIX path rather than the 79 characters a DOS path needed.
struct StartRequest {
    std::uint16_t flags = 0;
    std::int16_t card = 0;
    char file[kPathMax] = {};
    char keyword[kKeywordSize] = {};
};

}  // namespace lv

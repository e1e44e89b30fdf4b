#include "tools/config/internal/ConfigStart.h"

#include <cstdio>
#include <cstring>

#include "tools/config/internal/ConfigNames.h"

namespace lv::tool {
namespace {

// All the known flag bits together, 7. It serves as the upper limit for start.flags and, inverted,
// as the mask that finds unknown bits in startFlagsNote.
constexpr long kFlagsMax = kRequestKeyword | kRequestScreenWord | kRequestLoadFile;
constexpr long kCardMax = 32767;

// The value must already have passed fits, since nothing is checked here. Clearing the whole field
// first supplies the terminating zero and leaves no tail of a longer old text in the program file.
// An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
void storeText(char* field, std::size_t size, std::string_view value) {
    std::memset(field, 0, size);
    if (!value.empty()) std::memcpy(field, value.data(), value.size());
}

// Strictly less, to keep one byte for the terminating zero: a field of 80 bytes takes 79
// characters and refuses 80.
bool fits(std::size_t size, std::string_view value, std::string_view what, std::string& error) {
    if (value.size() < size) return true;
    error = std::string(what) + " may have at most " + std::to_string(size - 1) +
            " characters; this one has " + std::to_string(value.size());
    return false;
}

// min is 1 for card:N and 0 for start.card, where 0 stands for the first card. Negative numbers
// are refused in both, so the special positions can be given by word but not as -1 or -2.
std::optional<std::int16_t> cardValue(std::string_view v, long min) {
    const auto n = configNumber(v);
    if (!n || *n < min || *n > kCardMax) return std::nullopt;
    return static_cast<std::int16_t>(*n);
}

// What the items seen so far have set. The views point into the value being parsed and must not
// outlive it. An empty keyword or file means not given, which works because takeItem refuses empty
// arguments; card needs an optional to tell the same.
struct StartItems {
    bool word = false;
    std::string_view keyword;
    std::string_view file;
    std::optional<std::int16_t> card;
};

bool refuse(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

bool takeItem(StartItems& items, std::string_view item, std::string& error) {
    const auto colon = item.find(':');
    const bool hasArg = colon != std::string_view::npos;
    const std::string_view head = item.substr(0, colon);
    const std::string_view arg = hasArg ? item.substr(colon + 1) : std::string_view();
    if ((head == "word" && !hasArg) || (head == "keyword" && hasArg)) {
        if (items.word || !items.keyword.empty())
            return refuse(error,
                          "word and keyword:WORD exclude each other, and a keyword is given once");
        if (head == "word") {
            items.word = true;
            return true;
        }
        if (arg.empty()) return refuse(error, "keyword: needs the word to look up");
        if (!fits(kKeywordSize, arg, "a keyword", error)) return false;
        items.keyword = arg;
        return true;
    }
    if ((head == "card" && hasArg) || (head == "last" && !hasArg)) {
        if (items.card)
            return refuse(error, "card:N and last exclude each other, and a card is given once");
        items.card = head == "last" ? kRequestLastCard : cardValue(arg, 1);
        if (!items.card) return refuse(error, "card: needs a card number from 1 to 32767");
        return true;
    }
    if (head == "file" && hasArg) {
        if (!items.file.empty()) return refuse(error, "file:NAME is given once");
        if (arg.empty()) return refuse(error, "file: needs a card file name");
        if (!fits(kStoredFileSize, arg, "a card file name", error)) return false;
        items.file = arg;
        return true;
    }
    return refuse(error, (item.empty() ? std::string("an empty item")
                                       : "unknown item '" + std::string(item) + "'") +
                             ": the items are word, keyword:WORD, card:N, last and file:NAME, "
                             "joined by commas");
}

}  // namespace

bool startApply(StoredStartRequest& r, std::string_view value, std::string& error) {
    StartItems items;
    // The <= lets an empty piece at the end be seen: in word, the comma is at 4, from becomes 5,
    // the size, and the empty item is refused. Plain word moves from to 5 with size 4 and the loop
    // ends. An empty value is refused the same way.
    for (std::size_t from = 0; from <= value.size();) {
        std::size_t comma = value.find(',', from);
        if (comma == std::string_view::npos) comma = value.size();
        if (!takeItem(items, value.substr(from, comma - from), error)) return false;
        from = comma + 1;
    }
    // Nothing in r is written before this point. The flags are built anew, so word,card:3 gives
    // flags 2 and card 3 whatever was stored before.
    r.flags = static_cast<std::uint16_t>((items.keyword.empty() ? 0 : kRequestKeyword) |
                                         (items.word ? kRequestScreenWord : 0) |
                                         (items.file.empty() ? 0 : kRequestLoadFile));
    r.card = items.card.value_or(0);
    storeText(r.keyword, sizeof r.keyword, items.keyword);
    if (!items.file.empty()) storeText(r.file, sizeof r.file, items.file);
    return true;
}

bool startFlagsApply(StoredStartRequest& r, std::string_view value, std::string& error) {
    const auto n = configNumber(value);
    if (!n || *n < 0 || *n > kFlagsMax) {
        error = "must be from 0 to 7: 1 keyword given, 2 word under the cursor, 4 load the file";
        return false;
    }
    r.flags = static_cast<std::uint16_t>(*n);
    return true;
}

bool startCardApply(StoredStartRequest& r, std::string_view value, std::string& error) {
    const auto card = value == "last"   ? kRequestLastCard
                      : value == "keep" ? kRequestKeepPosition
                                        : cardValue(value, 0);
    if (!card) {
        error = "must be a card number from 1 to 32767, 0 (the first card), last or keep";
        return false;
    }
    r.card = *card;
    return true;
}

bool startTextApply(char* field, std::size_t size, std::string_view value, std::string_view what,
                    std::string& error) {
    if (!fits(size, value, what, error)) return false;
    storeText(field, size, value);
    return true;
}

// The keyword bit is tested first, so flags 3, with both lookup bits set, is described as a lookup
// of start.keyword.
std::string startFlagsNote(std::uint16_t flags) {
    std::string note;
    if (flags & kRequestKeyword) note = "look up start.keyword";
    else if (flags & kRequestScreenWord) note = "look up the word under the cursor";
    else note = "no keyword";
    if (flags & kRequestLoadFile) note += ", load start.file";
    if (flags & ~kFlagsMax) note += "; the other bits have no effect";
    return note;
}

std::string startCardName(std::int16_t card) {
    if (card == kRequestLastCard) return "last";
    if (card == kRequestKeepPosition) return "keep";
    return std::to_string(card);
}

std::string startCardNote(std::int16_t card) {
    if (card == kRequestLastCard) return "the last card";
    // At start-up the position kept is the first card.
    if (card == kRequestKeepPosition) return "the position as it stands: the first card";
    if (card >= 1) return "card " + std::to_string(card) + "; the first when the file has fewer";
    return "the first card";
}

std::string startTextShow(const char* field, std::size_t size, std::string& note) {
    std::string text;
    bool escaped = false;
    std::size_t i = 0;
    for (; i < size && field[i] != '\0'; ++i) {
        // Without the cast a byte from 0x80 up could be negative where char is signed, and would
        // print as ffffffe9 instead of e9.
        const auto c = static_cast<unsigned char>(field[i]);
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            text += buf;
            escaped = true;
        }
    }
    note.clear();
    // Reaching size means that no zero was met. This outranks the remark on escaped bytes, so a
    // field with both troubles reports the missing zero.
    if (i == size) note = "no terminating zero in its " + std::to_string(size) + " bytes";
    else if (escaped) note = "bytes outside printable ASCII shown as \\xNN";
    return text;
}

}  // namespace lv::tool

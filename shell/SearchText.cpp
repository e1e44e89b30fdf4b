#include "shell/internal/SearchText.h"

#include <algorithm>

#include "cardfile/Format.h"
#include "cardview/CardLoad.h"
#include "cardview/SearchPattern.h"
#include "codec/Decoder.h"
#include "codec/ShownText.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

// Text held for a file at most; the cards past it are decoded at each search (a
// card of 4096 bytes may decode to 32 KB: a file of them to 128 MB).
constexpr std::size_t kHeldMax = 16u << 20;

// Appends the lines of card c as the cards show them: starts gets each line's start
// and, after the last, its end. Nothing for a card that cannot be read. Lines past
// the line table cannot be shown, so they are left out.
void decodeCardLines(Viewer& v, std::uint16_t c, std::string& text, std::vector<std::uint32_t>& starts) {
    static CardRecordBuffer buf;
    const std::uint8_t* data = nullptr;
    const int length = cardTextRead(v, c, buf, data);
    if (length < 0) return;
    decodeStart(decoder, data, v.tree, v.treeBytes, static_cast<std::uint16_t>(length));
    std::string line;
    for (int n = 0;; ++n) {
        const std::int16_t ended = readShownLine(decoder, line);
        starts.push_back(static_cast<std::uint32_t>(text.size()));
        text += line;
        if (ended < 0 || n + 1 >= static_cast<int>(format::kLinesMax)) break;
    }
    starts.push_back(static_cast<std::uint32_t>(text.size()));
}

// The text of every card of one file, or of as many as kHeldMax allows.
struct HeldText {
    // The file it is of: its path and what changes when it is written again.
    std::string path;
    std::int32_t fileLength = 0;
    std::int32_t cardIndexRoot = 0;
    std::string tree;

    std::string text;
    std::string folded;                      // made at the first search that ignores case
    std::vector<std::uint32_t> starts;       // each card's (decodeCardLines), one after another
    std::vector<std::size_t> cardStarts;     // where each card's are in starts, and the end
    bool isOf(const Viewer& v) const {
        return path == v.path && fileLength == v.file.header.fileLength &&
               cardIndexRoot == v.file.header.cardIndexRoot &&
               tree == std::string_view(reinterpret_cast<const char*>(v.tree), v.treeBytes) &&
               cardStarts.size() == static_cast<std::size_t>(std::max<int>(v.hdr.cardCount, 0)) + 1;
    }
};
HeldText held;

// A card past what is held, decoded for one search.
struct LooseCard {
    std::string text;
    std::vector<std::uint32_t> starts;
};
LooseCard loose;

void hold(Viewer& v) {
    held = HeldText{};
    held.path = v.path;
    held.fileLength = v.file.header.fileLength;
    held.cardIndexRoot = v.file.header.cardIndexRoot;
    held.tree.assign(reinterpret_cast<const char*>(v.tree), v.treeBytes);
    const auto count = static_cast<std::size_t>(std::max<int>(v.hdr.cardCount, 0));
    held.cardStarts.reserve(count + 1);
    for (std::size_t c = 0; c < count; ++c) {
        held.cardStarts.push_back(held.starts.size());
        if (held.text.size() < kHeldMax) decodeCardLines(v, static_cast<std::uint16_t>(c), held.text, held.starts);
    }
    held.cardStarts.push_back(held.starts.size());
}

}  // namespace

CardLines searchLines(Viewer& v, std::uint16_t c, const SearchPattern& pattern) {
    if (!held.isOf(v)) hold(v);
    if (pattern.foldsCase() && held.folded.size() != held.text.size()) {
        held.folded = held.text;
        pattern.prepare(held.folded);
    }
    const std::size_t first = held.cardStarts[c];
    const std::size_t end = held.cardStarts[c + 1];
    if (end > first || held.text.size() < kHeldMax) {
        CardLines lines{pattern.foldsCase() ? held.folded : held.text, held.starts.data() + first,
                        end > first ? static_cast<int>(end - first - 1) : 0};
        return lines;
    }
    loose.text.clear();
    loose.starts.clear();
    decodeCardLines(v, c, loose.text, loose.starts);
    pattern.prepare(loose.text);
    return {loose.text, loose.starts.data(), loose.starts.empty() ? 0 : static_cast<int>(loose.starts.size() - 1)};
}

void searchLinesReset() {
    held = HeldText{};
    loose = LooseCard{};
}

}  // namespace lv

// Writing the keyword index: a search tree whose nodes list keywords in lookup
// order. A lookup scans a node until the first keyword above the sought one and
// goes down the child of the entry before it, so the child of entry i holds the
// keywords between entry i and entry i + 1, and the first entry of a node is the
// smallest keyword of its subtree.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "cardfile/KeywordTree.h"

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "cardfile/Keyword.h"
#include "cardfile/Writer.h"

namespace lv {

namespace {

using Sorted = std::vector<const WriterKeyword*>;

struct Tree {
    Sorted kw;
    bool withPlaces = false;
};

std::size_t stringsEnd(const Sorted& kw, const std::vector<std::size_t>& at) {
    std::size_t bytes = format::kKwEntries;
    for (std::size_t i : at) bytes += format::kKwEntrySize + kw[i]->word.size() + 1;
    return bytes;
}

std::size_t nodeBytes(const Tree& t, const std::vector<std::size_t>& at) {
    const std::size_t places = t.withPlaces ? format::kKwPlacesHead + format::kKwPlaceWidth * at.size() : 0;
    return stringsEnd(t.kw, at) + places;
}

// Entries of the node over kw[lo, hi): all of them when they fit, else as many
// as fit, spread evenly so that the subtrees between them are of equal size.
std::vector<std::size_t> nodeEntries(const Tree& t, std::size_t lo, std::size_t hi) {
    const std::size_t n = hi - lo;
    constexpr std::size_t kMostEntries =
        (format::kKeywordNodeMax - format::kKwEntries) / (format::kKwEntrySize + 2);
    for (std::size_t k = std::min(n, kMostEntries); k > 1; --k) {
        std::vector<std::size_t> at(k);
        for (std::size_t j = 0; j < k; ++j) at[j] = lo + j * n / k;
        if (nodeBytes(t, at) <= format::kKeywordNodeMax) return at;
    }
    return {lo};  // one keyword of at most 79 bytes always fits
}

std::int32_t nodeWrite(std::vector<std::uint8_t>& image, const Tree& t, std::size_t lo,
                       std::size_t hi, std::vector<std::int32_t>* offsets) {
    using namespace format;
    const Sorted& kw = t.kw;
    const std::vector<std::size_t> at = nodeEntries(t, lo, hi);
    const std::size_t k = at.size();
    std::vector<std::int32_t> child(k, 0);
    for (std::size_t j = 0; j < k; ++j) {
        const std::size_t from = at[j] + 1;
        const std::size_t to = j + 1 < k ? at[j + 1] : hi;
        if (from < to) child[j] = nodeWrite(image, t, from, to, offsets);
    }
    std::vector<std::uint8_t> rec(nodeBytes(t, at), 0);
    putU16(rec.data() + kKwCount, static_cast<std::uint16_t>(k));
    std::size_t str = 0;
    const std::size_t area = kKwEntries + kKwEntrySize * k;
    for (std::size_t j = 0; j < k; ++j) {
        std::uint8_t* e = rec.data() + kKwEntries + kKwEntrySize * j;
        const WriterKeyword& w = *kw[at[j]];
        putU16(e + kKwEntString, static_cast<std::uint16_t>(str));
        putU16(e + kKwEntCard, w.card);
        putI32(e + kKwEntChild, child[j]);
        std::copy(w.word.begin(), w.word.end(), rec.begin() + static_cast<std::ptrdiff_t>(area + str));
        str += w.word.size() + 1;
    }
    if (t.withPlaces) {
        std::uint8_t* p = rec.data() + stringsEnd(kw, at);
        p[0] = kKwPlacesTag;
        p[1] = static_cast<std::uint8_t>(kKwPlaceWidth);
        for (std::size_t j = 0; j < k; ++j)
            putU16(p + kKwPlacesHead + kKwPlaceWidth * j + kKwPlaceLine, kw[at[j]]->line);
    }
    const std::int32_t offset = chainWrite(image, rec.data(), rec.size());
    if (offsets) offsets->push_back(offset);
    return offset;
}

}  // namespace

std::int32_t keywordTreeWrite(std::vector<std::uint8_t>& image,
                              const std::vector<WriterKeyword>& keywords,
                              std::vector<std::int32_t>* nodeOffsets) {
    Tree t;
    Sorted& kw = t.kw;
    for (const auto& w : keywords) {
        if (w.word.empty() || w.word.size() > format::kKeywordMax)
            throw std::invalid_argument("keyword '" + w.word + "' is empty or longer than 79 characters");
        if (w.word.find('\0') != std::string::npos)
            throw std::invalid_argument("keyword holds a zero byte");
        kw.push_back(&w);
        if (w.line != 0) t.withPlaces = true;
    }
    std::stable_sort(kw.begin(), kw.end(), [](const WriterKeyword* a, const WriterKeyword* b) {
        return keywordCompare(a->word, b->word) < 0;
    });
    for (std::size_t i = 1; i < kw.size(); ++i)
        if (keywordCompare(kw[i - 1]->word, kw[i]->word) == 0)
            throw std::invalid_argument("keyword '" + kw[i]->word + "' appears twice");
    if (kw.empty()) throw std::invalid_argument("a keyword index needs a keyword");
    return nodeWrite(image, t, 0, kw.size(), nodeOffsets);
}

}  // namespace lv

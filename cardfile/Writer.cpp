// Laying out a card file: front part, chains, card index.

#include "cardfile/Writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"

namespace lv {

namespace {

// The offset at which the next chain will start. Offsets in the file are signed 32-bit numbers, so
// an image that has outgrown them is refused here.
std::int32_t imageEnd(const std::vector<std::uint8_t>& image) {
    if (image.size() > 0x7FFFFFFF) throw std::length_error("card file above 2 GiB");
    return static_cast<std::int32_t>(image.size());
}

// Packs offsets, 4 bytes each, into one record and writes it as a chain. It serves for the leaf
// pages, which hold card offsets, and for the root page, which holds leaf offsets.
std::int32_t offsetsWrite(std::vector<std::uint8_t>& image, const std::int32_t* offsets,
                          std::size_t count) {
    std::vector<std::uint8_t> page(count * 4);
    for (std::size_t i = 0; i < count; ++i) putI32(page.data() + 4 * i, offsets[i]);
    return chainWrite(image, page.data(), page.size());
}

// Fills the fixed area before the first chain. It relies on that area being zeroed and on check
// having bounded title and tree: bytes not written here, such as the rest of the title field, stay
// zero. The file length and the two index roots are put in by imageWrite afterwards.
void frontWrite(std::vector<std::uint8_t>& image, const CardFileParts& p, std::size_t cardCount,
                std::int32_t barOffset) {
    using namespace format;
    std::uint8_t* h = image.data();
    putI32(h + kHdrAreaStart, kRecordAreaStart);
    putU16(h + kHdrVersion, kVersion);
    putU16(h + kHdrFlags, 0);
    std::uint8_t* c = h + kCardHeaderOffset;
    putU16(c + kChCardCount, static_cast<std::uint16_t>(cardCount));
    putU16(c + kChFallbackLink, static_cast<std::uint16_t>(p.fallbackLink));
    putU16(c + kChOuterWidth, static_cast<std::uint16_t>(p.outerWidth));
    putU16(c + kChOuterHeight, static_cast<std::uint16_t>(p.outerHeight));
    putU16(c + kChTextWidth, static_cast<std::uint16_t>(p.textWidth));
    putU16(c + kChTextHeight, static_cast<std::uint16_t>(p.textHeight));
    if (p.fillsScreen) std::copy(kFillMark, kFillMark + kFillMarkSize, c + kChFillMark);
    putI32(c + kChBarOffset, barOffset);
    std::copy(p.title.begin(), p.title.end(), c + kChTitle);
    putU16(h + kTreeLengthOffset, static_cast<std::uint16_t>(p.tree.size()));
    std::copy(p.tree.begin(), p.tree.end(), h + kTreeOffset);
}

void check(const CardFileParts& p, std::size_t cardCount) {
    // A title as long as its field is refused too, which leaves at least one zero byte after it.
    if (p.title.size() >= format::kTitleSize)
        throw std::invalid_argument("title longer than 79 characters");
    if (p.title.find('\0') != std::string::npos)
        throw std::invalid_argument("title holds a zero byte");
    // Also keeps the count within the 16-bit field that frontWrite stores it in.
    if (cardCount > format::kMaxCards) throw std::invalid_argument("more than 4096 cards");
    if (p.tree.size() > format::kTreeMaxBytes)
        throw std::invalid_argument("decoding tree above 1020 bytes");
}

// At most the bytes the chains of the records take, the card index and the
// keyword tree included, so that the image is never moved as it grows.
std::size_t imageBound(const CardFileParts& p, std::size_t cardCount, std::size_t recordBytes) {
    using namespace format;
    std::size_t records = recordBytes + p.bar.size();
    // Rounded up, as a last page that is only partly filled still counts.
    const std::size_t leaves = (cardCount + kIndexPageEntries - 1) / kIndexPageEntries;
    records += 4 * (cardCount + leaves);
    // One chain for each card, one for the bar, one for each leaf page and one for the root page.
    std::size_t chains = cardCount + 1 + leaves + 1;
    for (const auto& k : p.keywords) {
        // Entry, string with its zero byte, place; every keyword its own node at worst.
        records += kKwEntrySize + k.word.size() + 1 + kKwPlaceWidth + kKwEntries + kKwPlacesHead;
        ++chains;
    }
    // Each chain has one first block. The quotient covers its full later blocks, and adding chains
    // once more allows each chain a last block that is partly filled.
    return static_cast<std::size_t>(kRecordAreaStart) + records + chains * kFirstBlockHead +
           (records / kLaterBlockData + chains) * kLaterBlockHead;
}

}  // namespace

// Appends one record as a chain of blocks lying one behind the other and returns the offset of the
// first. The first block's head also carries the total length, in 16 bits, hence the limit on
// length. data must not point into image, which may move when it is resized.
std::int32_t chainWrite(std::vector<std::uint8_t>& image, const std::uint8_t* data,
                        std::size_t length) {
    using namespace format;
    if (length > kRecordMax) throw std::length_error("record above 65535 bytes");
    const std::int32_t start = imageEnd(image);
    std::size_t done = 0;
    bool first = true;
    // The body runs at least once, so an empty record still gets a block, with a head and a total
    // of 0, and an offset of its own.
    do {
        const std::size_t head = first ? kFirstBlockHead : kLaterBlockHead;
        const std::size_t part = std::min(length - done, kBlockMax - head);
        const std::size_t at = image.size();
        image.resize(at + head + part, 0);
        // Taken anew for each block, after the resize, because growing the image may have moved
        // it.
        std::uint8_t* b = image.data() + at;
        // The length counts the head and is stored less one, so a block of 10 bytes holds 9 here
        // and one byte can stand for 1 to 256.
        b[kBlkLength] = static_cast<std::uint8_t>(head + part - 1);
        b[kBlkSync] = kSyncByte;
        if (first) putU16(b + kBlkTotal, static_cast<std::uint16_t>(length));
        if (part != 0) std::copy(data + done, data + done + part, b + head);
        done += part;
        first = false;
        // The next block will start where the image now ends. In the last block this field keeps
        // the zero that resize put there.
        if (done < length) putI32(b + kBlkNext, imageEnd(image));
    } while (done < length);
    return start;
}

namespace {

// parts may change while records are made (see cardFileWrite): the front
// part is read from it last.
CardFileLayout imageWrite(const CardFileParts& p, std::size_t cardCount, std::size_t recordBytes,
                          const CardRecordMaker& record) {
    using namespace format;
    // The limits are tested before the first record is made; a record maker that changes title or
    // tree has to keep within them itself.
    check(p, cardCount);
    CardFileLayout out;
    std::vector<std::uint8_t>& image = out.image;
    image.reserve(imageBound(p, cardCount, recordBytes));
    // Reserves the front area as zeros, so the first chain starts at kRecordAreaStart and
    // frontWrite can fill the area at the end.
    image.assign(static_cast<std::size_t>(kRecordAreaStart), 0);

    std::vector<std::uint8_t> card;
    for (std::size_t n = 0; n < cardCount; ++n) {
        // The same buffer serves for every card and is not cleared in between, so a maker must
        // replace its contents, not append to them.
        record(n, card);
        out.cardOffsets.push_back(chainWrite(image, card.data(), card.size()));
    }
    out.barOffset = chainWrite(image, p.bar.data(), p.bar.size());

    // Every page but the last is full, so card n is found in leaf n / kIndexPageEntries at place n
    // % kIndexPageEntries. The leaves can only follow the cards, and the root the leaves, since
    // each holds offsets known once the chains before it are written.
    for (std::size_t first = 0; first < out.cardOffsets.size(); first += kIndexPageEntries) {
        const std::size_t n = std::min(kIndexPageEntries, out.cardOffsets.size() - first);
        out.leafOffsets.push_back(offsetsWrite(image, out.cardOffsets.data() + first, n));
    }
    // Written even when there are no cards: the root is then an empty record, but it has a valid
    // offset.
    out.indexRoot = offsetsWrite(image, out.leafOffsets.data(), out.leafOffsets.size());

    if (!p.keywords.empty()) out.keywordRoot = keywordTreeWrite(image, p.keywords, &out.keywordNodes);

    frontWrite(image, p, cardCount, out.barOffset);
    // The length is final only now that the last chain is in place; filling in the front part does
    // not change the image's size.
    putI32(image.data() + kHdrFileLength, imageEnd(image));
    putI32(image.data() + kHdrCardIndexRoot, out.indexRoot);
    putI32(image.data() + kHdrKeywordRoot, out.keywordRoot);
    return out;
}

}  // namespace

CardFileLayout cardFileWrite(const CardFileParts& p) {
    // Used only to reserve memory for the image; it does not affect what is written.
    std::size_t recordBytes = 0;
    for (const auto& card : p.cards) recordBytes += card.size();
    return imageWrite(p, p.cards.size(), recordBytes,
                      [&](std::size_t n, std::vector<std::uint8_t>& out) { out = p.cards[n]; });
}

// Passes the caller's parts on by reference, so what the record maker changes in them, such as the
// bar or the keywords, still reaches the image: both are read after the last card. Cards come from
// the maker alone, and parts.cards is not looked at.
CardFileLayout cardFileWrite(CardFileParts& parts, std::size_t cardCount, std::size_t recordBytes,
                             const CardRecordMaker& record) {
    return imageWrite(parts, cardCount, recordBytes, record);
}

}  // namespace lv

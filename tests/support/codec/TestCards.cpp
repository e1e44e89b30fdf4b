/*
 * Builds card file images for tests and changes or decodes them at the level of bytes. An image is
 * a byte vector in which every reference is an offset from its start: the header names the card
 * index root, the root names leaf pages, and a leaf entry names the first block of a card's chain.
 * The chain helpers walk or rewrite that path in memory, so a test can alter an image before
 * writing it out. The text helpers produce symbols for a draft, and decodeText turns encoded bytes
 * back into symbols.
 */
#include "support/codec/TestCards.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "codec/Decoder.h"

namespace lv::test {

std::string writeCardFile(const CardFileDraft& fileDraft, const std::string& dir,
                          const std::string& name) {
    return writeBytes(compileCardFile(fileDraft), dir, name);
}

std::int32_t cardChainOffset(const std::vector<std::uint8_t>& image, int card) {
    using namespace format;
    // Index pages are small enough to lie in the first block of their Chain.
    const auto entry = [&](std::int32_t chain, int slot) {
        // Entries are four bytes each and start right after the first block's head; chain is an
        // offset into the image, not a page number.
        return getI32(image.data() + chain + kFirstBlockHead + 4 * slot);
    };
    const std::int32_t root = getI32(image.data() + kHdrCardIndexRoot);
    // The quotient picks the leaf and the remainder the slot in it: if a page held 100 entries,
    // card 230 would be slot 30 of leaf 2.
    const std::int32_t leaf = entry(root, card / static_cast<int>(kIndexPageEntries));
    return entry(leaf, card % static_cast<int>(kIndexPageEntries));
}

std::vector<std::uint8_t> withCardInSmallBlocks(std::vector<std::uint8_t> image, int card,
                                                std::uint8_t blockBytes) {
    using namespace format;
    // The record as the writer stored it.
    std::vector<std::uint8_t> record;
    std::size_t total = 0;
    bool firstBlock = true;
    // A next offset of 0 ends the chain. The flag drops after the first pass because later blocks
    // have a different head and carry no total.
    for (std::int32_t at = cardChainOffset(image, card); at != 0; firstBlock = false) {
        const std::uint8_t* block = image.data() + at;
        if (firstBlock) total = getU16(block + kBlkTotal);
        const std::size_t head = firstBlock ? kFirstBlockHead : kLaterBlockHead;
        // The length byte holds the block's size less one, head included, so the data ends at
        // length + 1.
        record.insert(record.end(), block + head, block + block[kBlkLength] + 1);
        at = getI32(block + kBlkNext);
    }
    // The total from the first block decides the record's size, so bytes beyond it in the last
    // block are dropped.
    record.resize(total);

    // The same record again at the end, in small blocks that follow one another.
    const auto newChain = static_cast<std::int32_t>(image.size());
    std::size_t done = 0;
    bool first = true;
    // The body runs at least once, so an empty record still gets one block, with a total of 0.
    do {
        const std::size_t head = first ? kFirstBlockHead : kLaterBlockHead;
        // blockBytes counts the head too and must be larger than it, or the subtraction wraps.
        // With a head of 8 and blockBytes 20, each full block would carry 12 bytes.
        const std::size_t data = std::min<std::size_t>(blockBytes - head, total - done);
        const std::size_t at = image.size();
        // Growing the image may move its storage, so the code keeps the offset at and asks for
        // image.data() afresh at each write.
        image.resize(at + head + data);
        image[at + kBlkLength] = static_cast<std::uint8_t>(head + data - 1);
        image[at + kBlkSync] = kSyncByte;
        if (first) putU16(image.data() + at + kBlkTotal, static_cast<std::uint16_t>(total));
        std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(done), data,
                    image.begin() + static_cast<std::ptrdiff_t>(at + head));
        done += data;
        // The image already ends with this block, so its size is exactly where the next one will
        // start.
        putI32(image.data() + at + kBlkNext,
               done < total ? static_cast<std::int32_t>(image.size()) : 0);
        first = false;
    } while (done < total);

    // The card index entry that named the old chain names the new one.
    const std::int32_t root = getI32(image.data() + kHdrCardIndexRoot);
    const std::int32_t leaf = getI32(image.data() + root + kFirstBlockHead +
                                     4 * (card / static_cast<int>(kIndexPageEntries)));
    // The entry is overwritten in place; the old blocks stay in the image, but this entry no
    // longer leads to them.
    putI32(image.data() + leaf + kFirstBlockHead + 4 * (card % static_cast<int>(kIndexPageEntries)),
           newChain);
    putI32(image.data() + kHdrFileLength, static_cast<std::int32_t>(image.size()));
    return image;
}

Symbols linesText(const std::vector<std::string>& lines) {
    TextBuilder text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text.lineEnd();
        text.text(lines[i]);
    }
    return text.symbols();
}

CardFileDraft simpleDraft(const std::vector<std::string>& texts, const std::string& title) {
    CardFileDraft fileDraft;
    fileDraft.title = title;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        CardDraft card;
        card.title = "card" + std::to_string(i);
        card.text.assign(texts[i].begin(), texts[i].end());
        fileDraft.cards.push_back(std::move(card));
    }
    return fileDraft;
}

DecodedText decodeText(const std::uint8_t* data, std::size_t length,
                       const std::vector<std::uint8_t>& tree) {
    DecodedText out;
    out.lines.push_back(0);
    Decoder decoder;
    // Both sizes are narrowed to 16 bits, so the tree and the text must each be shorter than 65536
    // bytes.
    decodeStart(decoder, data, tree.data(), static_cast<std::uint16_t>(tree.size()),
                static_cast<std::uint16_t>(length));
    int markup = 0;  // 0: text; 1, 2: target bytes to come; 3: hidden text
    for (std::int16_t s; (s = decodeNext(decoder)) >= 0;) {
        out.symbols.push_back(static_cast<std::uint8_t>(s));
        if (markup == 3) {
            if (s >= format::kSymHiddenEnd) markup = 0;
        } else if (markup != 0) {
            // The link start sets 1, the two target bytes move it to 2 and then 3, and hidden text
            // lasts until a symbol of at least kSymHiddenEnd.
            ++markup;
        } else if (s == format::kSymLinkStart) {
            markup = 1;
        } else if (s == format::kSymLineEnd) {
            // A line end that closes the text still adds an entry, for the empty line after it.
            out.lines.push_back(static_cast<std::uint16_t>(decoder.src - data));
            decodeAlign(decoder);
        }
    }
    return out;
}

}  // namespace lv::test

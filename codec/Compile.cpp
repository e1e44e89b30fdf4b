// Compiling a whole card file: one prefix code for all texts, card and bar
// records, default window size, then the writer.

#include "codec/Compile.h"

#include <algorithm>
#include <stdexcept>

#include "cardfile/ByteOrder.h"
#include "cardfile/CardWindow.h"
#include "cardfile/Format.h"

namespace lv {

TextBuilder& TextBuilder::text(std::string_view visible) {
    out_.insert(out_.end(), visible.begin(), visible.end());
    return *this;
}

TextBuilder& TextBuilder::link(std::int16_t target, std::string_view shown, std::string_view hidden) {
    const auto t = static_cast<std::uint16_t>(target);
    out_.push_back(format::kSymLinkStart);
    out_.push_back(static_cast<std::uint8_t>(t & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(t >> 8));
    for (char c : hidden) {
        if (static_cast<unsigned char>(c) >= format::kSymHiddenEnd)
            throw std::invalid_argument("hidden link text must be ASCII");
        out_.push_back(static_cast<std::uint8_t>(c));
    }
    out_.push_back(format::kSymHiddenEnd);
    text(shown);
    out_.push_back(format::kSymLinkEnd);
    return *this;
}

TextBuilder& TextBuilder::lineEnd() {
    out_.push_back(format::kSymLineEnd);
    return *this;
}

namespace {

std::vector<std::uint8_t> cardRecord(const CardDraft& card, const EncodedText& text) {
    using namespace format;
    if (card.title.find('\0') != std::string::npos)
        throw std::invalid_argument("card title holds a zero byte");
    std::vector<std::uint8_t> rec(kCardHeadFixed + card.title.size(), 0);
    rec[kCardDefaultLink] = card.defaultLink;
    putU16(rec.data() + kCardWidth, static_cast<std::uint16_t>(text.width));
    putU16(rec.data() + kCardLines, static_cast<std::uint16_t>(text.lineCount));
    std::copy(card.title.begin(), card.title.end(), rec.begin() + kCardTitle);
    rec.insert(rec.end(), text.bytes.begin(), text.bytes.end());
    if (rec.size() > kRecordMax) throw std::length_error("card '" + card.title + "' above 65535 bytes");
    return rec;
}

std::vector<std::uint8_t> barRecord(const CardFileDraft& fileDraft, const EncodedText& text) {
    if (!fileDraft.hasBar) return {};
    if (fileDraft.hotKeys.size() > 255) throw std::invalid_argument("more than 255 hot keys");
    std::vector<std::uint8_t> rec{static_cast<std::uint8_t>(fileDraft.hotKeys.size())};
    rec.insert(rec.end(), fileDraft.hotKeys.begin(), fileDraft.hotKeys.end());
    rec.insert(rec.end(), text.bytes.begin(), text.bytes.end());
    if (rec.size() > format::kRecordMax) throw std::length_error("button bar above 65535 bytes");
    return rec;
}

// Encodes every text; false when a text's filler could decode as a symbol.
bool encodeAll(const CardFileDraft& fileDraft, CompiledCardFile& out) {
    out.cards.clear();
    bool safe = true;
    for (const auto& card : fileDraft.cards) {
        out.cards.push_back(encodeText(out.code, card.text));
        safe = safe && out.cards.back().fillerSafe;
    }
    out.bar = fileDraft.hasBar ? encodeText(out.code, fileDraft.barText) : EncodedText{};
    return safe && out.bar.fillerSafe;
}

}  // namespace

CompiledCardFile compileCardFileDetail(const CardFileDraft& fileDraft) {
    using format::kCardHeadFixed;
    if (fileDraft.cards.size() > format::kMaxCards)
        throw std::invalid_argument("more than 4096 cards");
    SymbolCounts counts{};
    for (const auto& card : fileDraft.cards) symbolsCount(counts, card.text);
    if (fileDraft.hasBar) symbolsCount(counts, fileDraft.barText);

    CompiledCardFile out;
    out.code = codeBuild(counts);
    // Only a code without long codes can leave a filler that decodes; the deep
    // path costs the rarest symbol one bit, so it is added only when needed.
    if (!encodeAll(fileDraft, out)) {
        out.code = codeBuild(counts, true);
        encodeAll(fileDraft, out);
    }

    CardFileParts parts;
    parts.title = fileDraft.title;
    parts.fallbackLink = fileDraft.fallbackLink;
    parts.tree = out.code.tree;
    parts.bar = barRecord(fileDraft, out.bar);
    std::size_t recordBytes = 0;
    for (std::size_t i = 0; i < fileDraft.cards.size(); ++i)
        recordBytes += kCardHeadFixed + fileDraft.cards[i].title.size() + out.cards[i].bytes.size();

    const std::int16_t barRows = cardBarRows(parts.bar.size());
    std::int16_t width = out.bar.width;
    std::int16_t height = 0;
    for (const auto& t : out.cards) {
        width = std::max(width, t.width);
        height = std::max(height, t.lineCount);
    }
    parts.textWidth = fileDraft.textWidth != 0
                          ? fileDraft.textWidth
                          : std::clamp<std::int16_t>(width, 1, cardTextWidthMax());
    parts.textHeight = fileDraft.textHeight != 0
                           ? fileDraft.textHeight
                           : std::clamp<std::int16_t>(height, 1, cardTextHeightMax(barRows));
    parts.fillsScreen = fileDraft.fillsScreen;
    parts.outerWidth = cardOuterWidth(parts.textWidth);
    parts.outerHeight = cardOuterHeight(parts.textHeight, barRows);
    out.textWidth = parts.textWidth;
    out.textHeight = parts.textHeight;

    for (const auto& k : fileDraft.keywords)
        parts.keywords.push_back(WriterKeyword{k.word, k.card, k.line});
    // Each record is made as it is written: the image holds them all.
    out.layout = cardFileWrite(parts, fileDraft.cards.size(), recordBytes,
                               [&](std::size_t n, std::vector<std::uint8_t>& record) {
                                   record = cardRecord(fileDraft.cards[n], out.cards[n]);
                               });
    return out;
}

std::vector<std::uint8_t> compileCardFile(const CardFileDraft& fileDraft) {
    return compileCardFileDetail(fileDraft).layout.image;
}

}  // namespace lv

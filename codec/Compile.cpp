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


std::vector<std::uint8_t> cardRecord(const CardSpec& card, const EncodedText& text) {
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

std::vector<std::uint8_t> barRecord(const CardFileSpec& fileSpec, const EncodedText& text) {
    if (!fileSpec.hasBar) return {};
    if (fileSpec.hotKeys.size() > 255) throw std::invalid_argument("more than 255 hot keys");
    std::vector<std::uint8_t> rec{static_cast<std::uint8_t>(fileSpec.hotKeys.size())};
    rec.insert(rec.end(), fileSpec.hotKeys.begin(), fileSpec.hotKeys.end());
    rec.insert(rec.end(), text.bytes.begin(), text.bytes.end());
    if (rec.size() > format::kRecordMax) throw std::length_error("button bar above 65535 bytes");
    return rec;
}

// Encodes every text; false when a text's filler could decode as a symbol.
bool encodeAll(const CardFileSpec& fileSpec, CompiledCardFile& out) {
    out.cards.clear();
    bool safe = true;
    for (const auto& card : fileSpec.cards) {
        out.cards.push_back(encodeText(out.code, card.text));
        safe = safe && out.cards.back().fillerSafe;
    }
    out.bar = fileSpec.hasBar ? encodeText(out.code, fileSpec.barText) : EncodedText{};
    return safe && out.bar.fillerSafe;
}

}  // namespace

CompiledCardFile compileCardFileDetail(const CardFileSpec& fileSpec) {
    if (fileSpec.cards.size() > format::kMaxCards) throw std::invalid_argument("more than 4096 cards");
    SymbolCounts counts{};
    for (const auto& card : fileSpec.cards) symbolsCount(counts, card.text);
    if (fileSpec.hasBar) symbolsCount(counts, fileSpec.barText);

    CompiledCardFile out;
    out.code = codeBuild(counts);
    // Only a code without long codes can leave a filler that decodes; the deep
    // path costs the rarest symbol one bit, so it is added only when needed.
    if (!encodeAll(fileSpec, out)) {
        out.code = codeBuild(counts, true);
        encodeAll(fileSpec, out);
    }

    CardFileParts parts;
    parts.title = fileSpec.title;
    parts.fallbackLink = fileSpec.fallbackLink;
    parts.tree = out.code.tree;
    parts.bar = barRecord(fileSpec, out.bar);
    for (std::size_t i = 0; i < fileSpec.cards.size(); ++i)
        parts.cards.push_back(cardRecord(fileSpec.cards[i], out.cards[i]));

    const std::int16_t barRows = cardBarRows(parts.bar.size());
    std::int16_t width = out.bar.width;
    std::int16_t height = 0;
    for (const auto& t : out.cards) {
        width = std::max(width, t.width);
        height = std::max(height, t.lineCount);
    }
    parts.textWidth = fileSpec.textWidth != 0
                          ? fileSpec.textWidth
                          : std::clamp<std::int16_t>(width, 1, cardTextWidthMax());
    parts.textHeight = fileSpec.textHeight != 0
                           ? fileSpec.textHeight
                           : std::clamp<std::int16_t>(height, 1, cardTextHeightMax(barRows));
    parts.fillsScreen = fileSpec.fillsScreen;
    parts.outerWidth = cardOuterWidth(parts.textWidth);
    parts.outerHeight = cardOuterHeight(parts.textHeight, barRows);
    out.textWidth = parts.textWidth;
    out.textHeight = parts.textHeight;

    for (const auto& k : fileSpec.keywords) parts.keywords.push_back(WriterKeyword{k.word, k.card, k.line});
    out.layout = cardFileWrite(parts);
    return out;
}

std::vector<std::uint8_t> compileCardFile(const CardFileSpec& fileSpec) {
    return compileCardFileDetail(fileSpec).layout.image;
}

}  // namespace lv

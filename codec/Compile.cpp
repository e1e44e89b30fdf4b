// Compiling a whole card file: one prefix code for all texts, card and bar
// records, default window size, then the writer.

#include "codec/Compile.h"

#include <algorithm>
#include <stdexcept>

#include "cardfile/ByteOrder.h"
#include "cardfile/CardWindow.h"
#include "cardfile/Format.h"

namespace lv {

// Bytes go in unescaped: encodeText judges symbols by value alone, so a byte equal to a link or
// line mark acts as that mark even here.
TextBuilder& TextBuilder::text(std::string_view visible) {
    out_.insert(out_.end(), visible.begin(), visible.end());
    return *this;
}

// The order of the pushes is the one encodeText steps through: start mark, target low byte, target
// high byte, hidden text up to its end mark, shown text, end mark. Target 258 (0x0102) goes in as
// 02 01, and -1 as FF FF.
TextBuilder& TextBuilder::link(std::int16_t target, std::string_view shown, std::string_view hidden) {
    const auto t = static_cast<std::uint16_t>(target);
    out_.push_back(format::kSymLinkStart);
    out_.push_back(static_cast<std::uint8_t>(t & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(t >> 8));
    for (char c : hidden) {
        // encodeText ends the hidden part at the first byte at or above kSymHiddenEnd, so such a
        // byte would spill the rest into the shown text. The cast matters where char is signed:
        // bytes above 127 would compare as negative and pass.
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
    // Filled with zeros, so head bytes that no line below sets are 0.
    std::vector<std::uint8_t> rec(kCardHeadFixed + card.title.size(), 0);
    rec[kCardDefaultLink] = card.defaultLink;
    // Width and line count are those encodeText measured, already held to 32767, so the casts lose
    // nothing.
    putU16(rec.data() + kCardWidth, static_cast<std::uint16_t>(text.width));
    putU16(rec.data() + kCardLines, static_cast<std::uint16_t>(text.lineCount));
    std::copy(card.title.begin(), card.title.end(), rec.begin() + kCardTitle);
    rec.insert(rec.end(), text.bytes.begin(), text.bytes.end());
    if (rec.size() > kRecordMax) throw std::length_error("card '" + card.title + "' above 65535 bytes");
    return rec;
}

// The key count takes one byte, hence the limit of 255. A bar without keys or text still gives a
// record of one byte, while no bar gives an empty one.
std::vector<std::uint8_t> barRecord(const CardFileDraft& fileDraft, const EncodedText& text) {
    if (!fileDraft.hasBar) return {};
    if (fileDraft.hotKeys.size() > 255) throw std::invalid_argument("more than 255 hot keys");
    std::vector<std::uint8_t> rec{static_cast<std::uint8_t>(fileDraft.hotKeys.size())};
    rec.insert(rec.end(), fileDraft.hotKeys.begin(), fileDraft.hotKeys.end());
    rec.insert(rec.end(), text.bytes.begin(), text.bytes.end());
    if (rec.size() > format::kRecordMax) throw std::length_error("button bar above 65535 bytes");
    return rec;
}

// Only a code without codes of 8 bits or more can leave a filler that decodes
// (a filler is at most 7 bits); such a code is tried on every text first, and
// the deep path, which costs the rarest symbol one bit, added only when needed.
PrefixCode safeCode(const SymbolCounts& counts, const CardFileDraft& fileDraft,
                    std::size_t cardCount, const CardMaker& card) {
    PrefixCode code = codeBuild(counts);
    if (code.codes[code.longest].size() >= 8) return code;
    // fillerSafe speaks only of the filler at the end of a text. Those at line ends are not
    // judged, since a reader can drop them with decodeAlign.
    bool safe = !fileDraft.hasBar || encodeText(code, fileDraft.barText).fillerSafe;
    for (std::size_t n = 0; n < cardCount && safe; ++n)
        safe = encodeText(code, card(n).text).fillerSafe;
    return safe ? code : codeBuild(counts, true);
}

// At most the bytes the encoded card records take: every code in whole, a
// byte of filler at each line end and at the end of each text.
std::size_t recordBytesBound(const SymbolCounts& counts, const PrefixCode& code,
                             std::size_t cardCount, std::size_t titleBytes) {
    std::uint64_t bits = 0;
    // With 1000 bits, 10 line ends and 2 cards this gives 125 + 10 bytes, then a head and one
    // filler byte for each card, then the titles, which are stored unencoded. Bar symbols are in
    // counts too, which only raises the bound.
    for (std::size_t s = 0; s < counts.size(); ++s) bits += counts[s] * code.codes[s].size();
    return static_cast<std::size_t>(bits / 8 + counts[format::kSymLineEnd]) +
           cardCount * (format::kCardHeadFixed + 1) + titleBytes;
}

}  // namespace

// The cards are gone through at least twice, because the code depends on the symbols of all texts
// and must exist before the first can be encoded. card(n) therefore has to give the same content
// each time.
CompiledCardFile compileCardFileFrom(const CardFileDraft& fileDraft, std::size_t cardCount,
                                     const CardMaker& card, const CardEncoded& encoded,
                                     SymbolCounts* countsOut) {
    if (cardCount > format::kMaxCards) throw std::invalid_argument("more than 4096 cards");
    SymbolCounts counts{};
    std::size_t titleBytes = 0;
    for (std::size_t n = 0; n < cardCount; ++n) {
        const CardDraft& c = card(n);
        symbolsCount(counts, c.text);
        titleBytes += c.title.size();
    }
    // Without this, a symbol used only in the bar could be left without a code, and encodeText
    // throws on one.
    if (fileDraft.hasBar) symbolsCount(counts, fileDraft.barText);
    if (countsOut) *countsOut = counts;

    CompiledCardFile out;
    out.code = safeCode(counts, fileDraft, cardCount, card);
    out.bar = fileDraft.hasBar ? encodeText(out.code, fileDraft.barText) : EncodedText{};

    CardFileParts parts;
    parts.title = fileDraft.title;
    parts.fallbackLink = fileDraft.fallbackLink;
    parts.tree = out.code.tree;
    parts.bar = barRecord(fileDraft, out.bar);
    parts.fillsScreen = fileDraft.fillsScreen;
    for (const auto& k : fileDraft.keywords)
        parts.keywords.push_back(WriterKeyword{k.word, k.card, k.line});

    // The text area the cards need is known once they are encoded; the writer
    // writes the front part, which holds it, last.
    const std::int16_t barRows = cardBarRows(parts.bar.size());
    // The bar's text sets the least width. Its rows don't count towards height, as
    // cardTextHeightMax and cardOuterHeight get them separately.
    std::int16_t width = out.bar.width;
    std::int16_t height = 0;
    // Captures by reference, so each call works from the width and height reached by then. A size
    // given in the draft is used as it is; only a measured one is clamped, so width 0 becomes 1.
    const auto textArea = [&] {
        parts.textWidth = fileDraft.textWidth != 0
                              ? fileDraft.textWidth
                              : std::clamp<std::int16_t>(width, 1, cardTextWidthMax());
        parts.textHeight = fileDraft.textHeight != 0
                               ? fileDraft.textHeight
                               : std::clamp<std::int16_t>(height, 1, cardTextHeightMax(barRows));
        parts.outerWidth = cardOuterWidth(parts.textWidth);
        parts.outerHeight = cardOuterHeight(parts.textHeight, barRows);
    };
    // With no cards the call for the last card never comes, and these sizes stand.
    textArea();
    out.layout =
        cardFileWrite(parts, cardCount, recordBytesBound(counts, out.code, cardCount, titleBytes),
                      [&](std::size_t n, std::vector<std::uint8_t>& record) {
                          const CardDraft& c = card(n);
                          const EncodedText text = encodeText(out.code, c.text);
                          record = cardRecord(c, text);
                          width = std::max(width, text.width);
                          height = std::max(height, text.lineCount);
                          // Relies on cards being asked for in ascending order: only at the last
                          // one do width and height cover them all.
                          if (n + 1 == cardCount) textArea();
                          if (encoded) encoded(n, c, text);
                      });
    // Read only after the write, when parts holds the final sizes.
    out.textWidth = parts.textWidth;
    out.textHeight = parts.textHeight;
    return out;
}

CompiledCardFile compileCardFileDetail(const CardFileDraft& fileDraft) {
    // Gathered in a local, since out is still being initialized while the callback runs. The texts
    // are copied because each lives only for its call.
    std::vector<EncodedText> cards;
    CompiledCardFile out = compileCardFileFrom(
        fileDraft, fileDraft.cards.size(),
        [&](std::size_t n) -> const CardDraft& { return fileDraft.cards[n]; },
        [&](std::size_t, const CardDraft&, const EncodedText& text) { cards.push_back(text); });
    out.cards = std::move(cards);
    return out;
}

std::vector<std::uint8_t> compileCardFile(const CardFileDraft& fileDraft) {
    return compileCardFileDetail(fileDraft).layout.image;
}

}  // namespace lv

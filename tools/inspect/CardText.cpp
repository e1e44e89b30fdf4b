/*
 * Decodes compressed card text into symbols, splits the symbols into lines of plain and link
 * pieces, and measures the result. cardTextDecode must follow the link markup while it decodes,
 * because only a line end in visible text is followed by a byte alignment. textMarkup reads the
 * same markup again from the symbols and counts its irregularities, and textMeasure works on those
 * pieces alone.
 */
#include "tools/inspect/CardText.h"

#include "cardfile/Format.h"

namespace lv::tool {

using namespace format;

DecodedText cardTextDecode(Decoder& decoder, const std::uint8_t* tree, std::uint16_t treeBytes,
                           const std::uint8_t* data, std::size_t length) {
    DecodedText out;
    // The limit comes before the cast to 16 bits below and also sets the end that stoppedEarly is
    // measured against.
    if (length > kRecordMax) length = kRecordMax;
    decodeStart(decoder, length ? data : nullptr, tree, treeBytes,
                static_cast<std::uint16_t>(length));
    // 0: a symbol; 1, 2: target bytes; 3: hidden text.
    int state = 0;
    for (;;) {
        const std::int16_t s = decodeNext(decoder);
        if (s < 0) break;
        const auto sym = static_cast<std::uint8_t>(s);
        out.symbols.push_back(sym);
        // Target bytes are passed by count, before any comparison with the markers, since they may
        // have a marker's value.
        if (state == 1 || state == 2) {
            ++state;
        } else if (state == 3) {
            if (sym >= kSymHiddenEnd) state = 0;
        } else if (sym == kSymLinkStart) {
            state = 1;
        } else if (sym == kSymLineEnd) {
            decodeAlign(decoder);
        }
    }
    out.stoppedEarly = length != 0 && decoder.src != data + length;
    return out;
}

TextMarkup textMarkup(const Symbols& text) {
    TextMarkup m;
    m.lines.emplace_back();
    TextPiece* open = nullptr;  // the link whose shown text is being read
    const auto piece = [&]() -> TextPiece& {
        auto& line = m.lines.back();
        // An open link takes the text. Otherwise it joins the last plain piece, or starts one
        // after a link.
        if (open) return *open;
        if (line.empty() || line.back().link) line.emplace_back();
        return line.back();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t s = text[i++];
        if (s == kSymLinkStart) {
            if (open) {
                open->closed = false;
                ++m.unclosedLinks;
            }
            TextPiece link;
            link.link = true;
            if (i + 2 > text.size()) {
                m.cutInLink = true;
                break;
            }
            // Low byte first: the bytes 0x02 0x01 give 0x0102, or 258.
            link.target = static_cast<std::int16_t>(text[i] | text[i + 1] << 8);
            i += 2;
            bool ended = false;
            while (i < text.size()) {
                const std::uint8_t h = text[i++];
                if (h >= kSymHiddenEnd) {
                    link.hiddenEnd = h;
                    ended = true;
                    break;
                }
                link.hidden += static_cast<char>(h);
            }
            if (!ended) {
                m.cutInLink = true;
                break;
            }
            m.lines.back().push_back(link);
            open = &m.lines.back().back();
        } else if (s == kSymLinkEnd) {
            if (open) open = nullptr;
            else ++m.strayLinkEnds;
        } else if (s == kSymLineEnd) {
            // A link that crosses a line end goes on as a new piece with the same target and
            // hidden text. It is copied before the new line is added, and counts as closed until
            // another line end, a new link or the end of the text says otherwise.
            TextPiece carried;
            if (open) {
                ++m.linksAcrossLines;
                open->closed = false;
                carried = *open;
                carried.text.clear();
                carried.continued = true;
                carried.closed = true;
            }
            m.lines.emplace_back();
            open = nullptr;
            if (carried.link) {
                m.lines.back().push_back(carried);
                open = &m.lines.back().back();
            }
        } else {
            piece().text += static_cast<char>(s);
        }
    }
    if (open) {
        open->closed = false;
        ++m.unclosedLinks;
    }
    // A link carried onto the last line leaves it with a piece, so that line stays.
    if (!text.empty() && text.back() == kSymLineEnd && m.lines.back().empty()) {
        m.endsWithLineEnd = true;
        m.lines.pop_back();
    }
    if (text.empty()) m.lines.clear();
    return m;
}

TextMeasure textMeasure(const TextMarkup& markup) {
    TextMeasure t;
    t.lines = static_cast<int>(markup.lines.size());
    for (const auto& line : markup.lines) {
        int width = 0;
        for (const auto& p : line) {
            width += static_cast<int>(p.text.size());
            // Of a link spread over three lines only the last piece can be closed, so it counts
            // once.
            if (p.link && p.closed) ++t.links;
        }
        if (width > t.width) t.width = width;
    }
    return t;
}

}  // namespace lv::tool

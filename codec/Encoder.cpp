// Encoding one text with the card file's prefix code.

#include <stdexcept>
#include <string>

#include "cardfile/Format.h"
#include "codec/Encoder.h"

namespace lv {

namespace {

// Bits are gathered in a 64-bit number and leave it a whole byte at a time.
class BitWriter {
public:
    explicit BitWriter(std::size_t expectBytes) { out_.reserve(expectBytes); }

    // Writes the code of symbol s.
    void put(const PrefixCode& code, std::uint8_t s) {
        const std::vector<std::uint8_t>& bits = code.codes[s];
        if (bits.size() <= kMaxDirect) {
            putValue(code.values[s], static_cast<unsigned>(bits.size()));
            return;
        }
        for (std::uint8_t b : bits) putValue(b, 1);
    }
    // Bits still free in the last byte.
    unsigned free() const { return pending_ == 0 ? 0 : 8 - pending_; }
    // Fills the rest of the last byte with the first bits of a code longer than
    // that rest: the decoder then stops inside a code and reports the end. A
    // code no longer than the rest leaves 0 bits there, and false.
    bool fill(const PrefixCode& code, std::uint8_t longest) {
        const unsigned r = free();
        const std::vector<std::uint8_t>& longCode = code.codes[longest];
        const bool safe = r == 0 || longCode.size() > r;
        if (r == 0) return safe;
        std::uint64_t first = 0;
        if (safe) {
            for (unsigned i = 0; i < r; ++i) first = first << 1 | longCode[i];
        }
        putValue(first, r);
        return safe;
    }
    std::size_t bytes() const { return out_.size() + (pending_ != 0); }
    std::vector<std::uint8_t>& out() { return out_; }

private:
    // Codes up to this long go in whole: the pending bits (at most 7) and the
    // code fit the 64-bit number.
    static constexpr std::size_t kMaxDirect = 56;

    // Bits of acc_ above the pending ones are left over from bytes already out;
    // only the byte below them is ever taken.
    void putValue(std::uint64_t value, unsigned length) {
        acc_ = acc_ << length | value;
        pending_ += length;
        while (pending_ >= 8) {
            pending_ -= 8;
            out_.push_back(static_cast<std::uint8_t>(acc_ >> pending_));
        }
    }

    std::vector<std::uint8_t> out_;
    std::uint64_t acc_ = 0;
    unsigned pending_ = 0;  // bits in acc_ not yet in out_, fewer than 8
};

template <typename T>
std::int16_t clamp16(T v) {
    return static_cast<std::int16_t>(v > T{32767} ? 32767 : v);
}

// What the viewer's table builder expects next.
enum class Expect { symbol, targetLow, targetHigh, hidden };

}  // namespace

EncodedText encodeText(const PrefixCode& code, const Symbols& text) {
    EncodedText e;
    // Text compresses to well under 5 bits a symbol; a byte more for each filler.
    BitWriter w(text.size() * 5 / 8 + 16);
    e.lines.push_back(0);
    Expect expect = Expect::symbol;
    int col = 0;
    int width = 0;
    TextLink link;
    bool linkOpen = false;
    bool endsWithLineEnd = false;
    for (std::uint8_t s : text) {
        if (code.codes[s].empty())
            throw std::invalid_argument("symbol " + std::to_string(s) + " has no code");
        w.put(code, s);
        endsWithLineEnd = false;
        switch (expect) {
        case Expect::targetLow:
            link.target = s;
            expect = Expect::targetHigh;
            continue;
        case Expect::targetHigh:
            link.target = static_cast<std::int16_t>(link.target | s << 8);
            expect = Expect::hidden;
            continue;
        case Expect::hidden:
            if (s >= format::kSymHiddenEnd) expect = Expect::symbol;
            continue;
        case Expect::symbol:
            break;
        }
        if (s == format::kSymLinkStart) {
            link = TextLink{clamp16(col), clamp16(e.lines.size() - 1), 0, 0};
            linkOpen = true;
            expect = Expect::targetLow;
        } else if (s == format::kSymLinkEnd) {
            if (linkOpen) {
                link.endCol = clamp16(col - 1);
                e.links.push_back(link);
                linkOpen = false;
            }
        } else if (s == format::kSymLineEnd) {
            w.fill(code, code.longest);
            if (w.bytes() > format::kRecordMax) break;
            e.lines.push_back(static_cast<std::uint16_t>(w.bytes()));
            e.lineWidths.push_back(clamp16(col));
            col = 0;
            endsWithLineEnd = true;
        } else {
            ++col;
            if (col > width) width = col;
        }
    }
    e.lineWidths.push_back(clamp16(col));
    e.fillerSafe = w.fill(code, code.longest);
    if (w.bytes() > format::kRecordMax) throw std::length_error("encoded text above 65535 bytes");
    e.bytes = std::move(w.out());
    const std::size_t lines = text.empty() ? 0 : e.lines.size() - (endsWithLineEnd ? 1 : 0);
    e.lineCount = clamp16(lines);
    e.width = clamp16(width);
    return e;
}

}  // namespace lv

// Encoding one text with the card file's prefix code.

#include <stdexcept>
#include <string>

#include "card/Encoder.h"
#include "cardfile/Format.h"

namespace lv {

namespace {

// Packs bits from the top of each byte down. used_ counts the bits taken in the last byte; 0 means
// the next bit needs a new byte.
class BitWriter {
public:
    void put(const std::vector<std::uint8_t>& bits) {
        for (std::uint8_t b : bits) {
            if (used_ == 0) out_.push_back(0);
            if (b) out_.back() |= static_cast<std::uint8_t>(0x80 >> used_);
            used_ = (used_ + 1) & 7;
        }
    }
    // Bits still free in the last byte.
    unsigned free() const { return used_ == 0 ? 0 : 8 - used_; }
    // Fills the rest of the last byte with the first bits of a code longer than
    // that rest: the decoder then stops inside a code and reports the end.
    bool fill(const std::vector<std::uint8_t>& longCode) {
        const unsigned r = free();
        // With 5 bits free, a 7-bit code gives its first 5 bits. A code of 5 bits or fewer would
        // decode as a whole symbol, so the rest stays zero and the result is false.
        const bool safe = r == 0 || longCode.size() > r;
        if (r != 0 && safe) put(std::vector<std::uint8_t>(longCode.begin(), longCode.begin() + r));
        used_ = 0;
        return safe;
    }
    std::size_t bytes() const { return out_.size(); }
    std::vector<std::uint8_t>& out() { return out_; }

private:
    std::vector<std::uint8_t> out_;
    unsigned used_ = 0;
};

template <typename T>
std::int16_t clamp16(T v) {
    return static_cast<std::int16_t>(v > T{32767} ? 32767 : v);
}

// What the viewer's table builder expects next.
enum class Expect { symbol, targetLow, targetHigh, hidden };

}  // namespace

// Writes the code of each symbol and, in the same pass, follows the markup to record line offsets,
// line widths and links. Throws when a symbol has no code or the bytes exceed the record limit.
EncodedText encodeText(const PrefixCode& code, const Symbols& text) {
    const std::vector<std::uint8_t>& longCode = code.codes[code.longest];
    EncodedText e;
    BitWriter w;
    e.lines.push_back(0);
    Expect expect = Expect::symbol;
    int col = 0;
    int width = 0;
    TextLink link;
    bool linkOpen = false;
    bool endsWithLineEnd = false;
    for (std::uint8_t s : text) {
        const std::vector<std::uint8_t>& bits = code.codes[s];
        if (bits.empty())
            throw std::invalid_argument("symbol " + std::to_string(s) + " has no code");
        w.put(bits);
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
            // Hidden text may hold values such as 10, which must not count as line ends here.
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
                // The last shown column: a link from column 5 showing 4 characters ends at 8, and
                // one showing nothing ends one before its start.
                link.endCol = clamp16(col - 1);
                e.links.push_back(link);
                linkOpen = false;
            }
        } else if (s == format::kSymLineEnd) {
            // The next line starts on a byte boundary, since its offset counts bytes. The result
            // is not needed: readers align after a line end and skip these bits.
            w.fill(longCode);
            // The offset would no longer fit in 16 bits; the check after the loop throws.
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
    e.fillerSafe = w.fill(longCode);
    if (w.bytes() > format::kRecordMax) throw std::length_error("encoded text above 65535 bytes");
    e.bytes = std::move(w.out());
    // A closing line end opens no line: "a", 10, "b", 10 records three offsets but counts two
    // lines.
    const std::size_t lines = text.empty() ? 0 : e.lines.size() - (endsWithLineEnd ? 1 : 0);
    e.lineCount = clamp16(lines);
    e.width = clamp16(width);
    return e;
}

}  // namespace lv

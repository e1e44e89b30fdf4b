/*
 * Strips link markup from the decoded symbols while cutting the text into lines; a line end value
 * inside a link head is consumed there and breaks no line.
 */
#include "codec/ShownText.h"

#include "cardfile/Format.h"
#include "codec/Decoder.h"

namespace lv {

std::int32_t readLinkHead(Decoder& d) {
    const std::int16_t lo = decodeNext(d);
    const std::int16_t hi = lo < 0 ? lo : decodeNext(d);
    if (hi < 0) return -1;
    for (;;) {
        const std::int16_t s = decodeNext(d);
        if (s < 0) return -1;
        // Low 0x34 and high 0x12 give 0x1234; the 32-bit result keeps 65535 apart from -1.
        if (s >= format::kSymHiddenEnd) return lo | hi << 8;
    }
}

std::int16_t readShownLine(Decoder& d, std::string& line) {
    line.clear();
    for (;;) {
        const std::int16_t s = decodeNext(d);
        if (s < 0) return -1;
        if (s == format::kSymLineEnd) {
            // Without this, filler bits before the next line's byte boundary would be decoded as
            // symbols.
            decodeAlign(d);
            return format::kSymLineEnd;
        }
        if (s == format::kSymLinkStart) {
            if (readLinkHead(d) < 0) return -1;
            continue;
        }
        if (s == format::kSymLinkEnd) continue;
        line.push_back(static_cast<char>(s));
    }
}

}  // namespace lv

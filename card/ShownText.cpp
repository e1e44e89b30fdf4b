/*
 * Collects the visible characters of one line and drops the link markup, going on from where the
 * shared decoder stands, so repeated calls give successive lines.
 */
#include "card/ShownText.h"

#include "card/Decoder.h"
#include "cardfile/Format.h"

namespace lv {

std::int16_t readShownLine(std::string& line) {
    line.clear();
    for (;;) {
        std::int16_t s = decodeNext();
        // A last line without a line end also returns -1, with its characters already in line.
        if (s < 0) return -1;
        if (s == format::kSymLineEnd) {
            decodeAlign();
            return format::kSymLineEnd;
        }
        if (s == format::kSymLinkStart) {
            // The target's two symbols, then the hidden text up to its terminator.
            if (decodeNext() < 0 || decodeNext() < 0) return -1;
            do {
                s = decodeNext();
                if (s < 0) return -1;
            } while (s < format::kSymHiddenEnd);
            continue;
        }
        if (s == format::kSymLinkEnd) continue;
        line.push_back(static_cast<char>(s));
    }
}

}  // namespace lv

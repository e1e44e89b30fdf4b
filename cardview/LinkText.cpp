#include "cardview/LinkText.h"

#include <cstring>

#include "cardfile/Format.h"
#include "cardview/CardLoad.h"
#include "codec/Decoder.h"
#include "codec/HiddenText.h"
#include "screen/Video.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

constexpr std::size_t kTextMax = kLinkTextSize - 1;

}  // namespace

char* linkText(Viewer& v, char* out, std::int16_t link) {
    out[0] = 0;
    if (link < 0 || link >= v.links.count) return out;
    // The link is found by its place among the links the table builder recorded for
    // its line, not by its column: links with an empty shown text share a column.
    const bool bar = link < v.barLinks;
    const LinkEntry& wanted = linkAt(v, link);
    int place = link;
    if (!bar) {
        place = 0;
        for (int j = link - 1; j >= v.barLinks && linkAt(v, j).line == wanted.line; --j) ++place;
    }

    decodeAtLine(v, wanted.line, bar);
    char hidden[kLinkTextSize];
    std::size_t k = 0;
    bool open = false;
    bool pastLine = false;  // an open link runs on into the next line
    int recorded = 0;
    for (std::int16_t s = decodeNext(decoder); s >= 0; s = decodeNext(decoder)) {
        if (s == format::kSymLinkStart) {
            if (pastLine) break;  // a link of the next line
            if (decodeNext(decoder) < 0 || decodeNext(decoder) < 0) break;
            // Hidden text runs to its terminator whatever it holds, as the table
            // builder reads it.
            k = 0;
            for (s = decodeNext(decoder); s >= 0 && s < format::kSymHiddenEnd; s = decodeNext(decoder))
                if (k < kTextMax) hidden[k++] = static_cast<char>(s);
            if (s < 0) break;
            open = true;
        } else if (s == format::kSymLinkEnd) {
            if (!open) continue;
            open = false;
            if (recorded++ == place) {
                std::memcpy(out, hidden, k);
                out[k] = 0;
                return out;
            }
        } else if (s == format::kSymLineEnd) {
            if (!bar) {
                if (!open) break;
                pastLine = true;
            }
            decodeAlign(decoder);
        }
    }
    return out;
}

char* screenWord(std::int16_t x, std::int16_t y, char* out) {
    out[0] = 0;
    if (x < 0 || x >= video.cols || y < 0 || y >= video.rows) return out;
    // The row is the terminal's: on a wider one a word runs on beside the
    // screen's columns, and the row ends where the terminal's does.
    auto at = [y](int col) { return isWordChar(vidRowChar(col, y)); };
    int col = x;
    if (!at(col) && at(col - 1)) --col;
    if (at(col)) {
        while (at(col - 1)) --col;
    } else {
        ++col;
    }
    std::size_t k = 0;
    // A word longer than a keyword is cut to its 79 characters.
    for (; at(col) && k < kTextMax; ++col) out[k++] = static_cast<char>(vidRowChar(col, y));
    out[k] = 0;
    return out;
}

}  // namespace lv

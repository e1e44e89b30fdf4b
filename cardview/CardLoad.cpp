/*
 * Reads card records and prepares them for drawing and link handling. cardLoad fetches the current
 * card's record, copies out its header fields, cuts the header off and has tableBuild decode the
 * button-bar text and then the card text. decodeAtLine later uses the line table to restart
 * decoding in the middle of the card. tableBuild and decodeAtLine both restart the one shared
 * decoder, so a reader's place in it is lost when either runs.
 */
#include "cardview/CardLoad.h"

#include <algorithm>
#include <cstring>

#include "cardfile/ByteOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/Chain.h"
#include "cardfile/Format.h"
#include "cardfile/Vstr.h"
#include "codec/Decoder.h"
#include "codec/ShownText.h"
#include "viewer/Viewer.h"

namespace lv {

Decoder decoder;

namespace {

void appendLine(Viewer& v, std::uint16_t offset) {
    // A full table drops the entry: lines past the 256th cannot be positioned.
    vstrInsert(v.lines, static_cast<std::int16_t>(v.lines.count), &offset, 1);
}

}  // namespace

// The search for the title's zero stops at the record's end. The zero counts as header: a title of
// 4 characters gives kCardTitle + 5.
int cardHeaderLength(const std::uint8_t* record, std::size_t length) {
    if (length < format::kCardHeadFixed) return -1;
    const void* zero = std::memchr(record + format::kCardTitle, 0, length - format::kCardTitle);
    if (!zero) return -1;
    return static_cast<int>(static_cast<const std::uint8_t*>(zero) - record) + 1;
}

// text is set only on success and points into buf, so it lasts no longer than buf's contents. A
// result of 0 is a card without text, not a failure.
int cardTextRead(Viewer& v, std::uint16_t c, CardRecordBuffer& buf, const std::uint8_t*& text) {
    const std::int32_t offset = cardOffset(v.cardIndex, c);
    if (offset < 0) return -1;
    std::uint16_t length = 0;
    if (chainRead(v.file, offset, buf.data(), buf.size(), length) < 0) return -1;
    const int head = cardHeaderLength(buf.data(), length);
    if (head < 0) return -1;
    text = buf.data() + head;
    return length - head;
}

LinkEntry linkAt(const Viewer& v, int index) {
    LinkEntry e;
    std::memcpy(&e, v.links.data + static_cast<std::size_t>(index) * sizeof e, sizeof e);
    return e;
}

std::uint16_t lineStart(const Viewer& v, int index) {
    std::uint16_t o;
    std::memcpy(&o, v.lines.data + static_cast<std::size_t>(index) * sizeof o, sizeof o);
    return o;
}

Status cardLoad(Viewer& v) {
    v.cardData.count = 0;
    const std::int32_t offset = cardOffset(v.cardIndex, v.pos.card);
    if (offset < 0) return static_cast<Status>(offset);
    const Status read = chainReadVstr(v.file, offset, v.cardData);
    if (read < 0) return read;

    const int head = cardHeaderLength(v.cardData.data, v.cardData.count);
    if (head < 0) {
        v.cardData.count = 0;
        return errDataMismatch;
    }
    const std::uint8_t* rec = v.cardData.data;
    v.cardDefaultLink = rec[format::kCardDefaultLink];
    v.cardWidth = getI16(rec + format::kCardWidth);
    v.cardLines = getI16(rec + format::kCardLines);
    const char* title = reinterpret_cast<const char*>(rec + format::kCardTitle);
    // cardHeaderLength has found the zero, so strlen stays inside the record; a longer title is
    // cut to leave room for its own zero.
    const std::size_t titleLength = std::min(std::strlen(title), sizeof v.cardTitle - 1);
    std::memcpy(v.cardTitle, title, titleLength);
    v.cardTitle[titleLength] = '\0';
    // Must follow the header reads above, as it removes those bytes. From here offset 0 of
    // cardData is the first byte of text, which the line table counts from.
    vstrDelete(v.cardData, 0, static_cast<std::int16_t>(head));

    // tableBuild appends links but restarts the lines, so the order matters: the bar goes first,
    // its links take the indices below barLinks, and the line table left at the end is the card's.
    // With 3 bar links the card's first link is index 3.
    v.links.count = 0;
    tableBuild(v, barText(v), barTextLength(v));
    v.barLinks = static_cast<std::int16_t>(v.links.count);
    tableBuild(v, v.cardData.data, v.cardData.count);
    return errOk;
}

void tableBuild(Viewer& v, const std::uint8_t* text, std::uint16_t length) {
    v.lines.count = 0;
    appendLine(v, 0);
    decodeStart(decoder, text, v.tree, v.treeBytes, length);

    std::int16_t column = 0;
    std::int16_t line = 0;
    LinkEntry pending;
    bool open = false;
    for (;;) {
        const std::int16_t s = decodeNext(decoder);
        if (s < 0) return;
        if (s == format::kSymLinkStart) {
            const std::int32_t target = readLinkHead(decoder);
            // Decoding that stops early keeps the lines and links found so far, and cardLoad still
            // returns errOk.
            if (target < 0) return;
            pending.startCol = column;
            pending.line = line;
            pending.target = static_cast<std::int16_t>(target);
            open = true;
        } else if (s == format::kSymLinkEnd) {
            // A link end without its start has nothing to record.
            if (!open) continue;
            // column is already one past the link's last character: a link from column 5 showing 4
            // characters ends with column at 9 and endCol 8.
            pending.endCol = static_cast<std::int16_t>(column - 1);
            vstrInsert(v.links, static_cast<std::int16_t>(v.links.count), &pending, 1);
            open = false;
        } else if (s == format::kSymLineEnd) {
            // Stored as a byte offset from text, because decodeAtLine restarts the decoder at a
            // whole byte.
            appendLine(v, static_cast<std::uint16_t>(decoder.src - text));
            decodeAlign(decoder);
            column = 0;
            ++line;
        } else {
            ++column;
        }
    }
}

void decodeAtLine(const Viewer& v, std::int16_t line, bool bar) {
    if (bar) {
        decodeStart(decoder, barText(v), v.tree, v.treeBytes, barTextLength(v));
        return;
    }
    if (line < 0 || line >= v.lines.count) {
        decodeStart(decoder, nullptr, v.tree, v.treeBytes, 0);
        return;
    }
    const std::uint16_t o = lineStart(v, line);
    // An offset equal to count passes and gives a length of 0, an empty last line.
    if (o > v.cardData.count) {
        decodeStart(decoder, nullptr, v.tree, v.treeBytes, 0);
        return;
    }
    decodeStart(decoder, v.cardData.data + o, v.tree, v.treeBytes,
                static_cast<std::uint16_t>(v.cardData.count - o));
}

const std::uint8_t* barText(const Viewer& v) {
    if (barTextLength(v) == 0) return nullptr;
    return v.bar.data + 1 + v.bar.data[0];
}

// The first byte is the length of the hot-key list, and the text follows that list. With a first
// byte of 3 in a record of 20 bytes, the text starts at byte 4 and is 16 bytes long.
std::uint16_t barTextLength(const Viewer& v) {
    if (v.bar.count < 2) return 0;
    const unsigned head = 1u + v.bar.data[0];
    // A hot-key list that runs past the record leaves no text.
    if (head >= v.bar.count) return 0;
    return static_cast<std::uint16_t>(v.bar.count - head);
}

}  // namespace lv

/*
 * Holds the one Viewer and prepares it for the first load. viewerReset must run before
 * viewerAlloc, because it overwrites the whole record, heap pointers included. Both must precede
 * cardFileLoad, which needs an initialised stream and a created bar.
 */
#include "viewer/Viewer.h"

#include "cardfile/CardIndex.h"
#include "cardfile/Format.h"

namespace lv {

using namespace format;

Viewer viewer;

namespace {
constexpr std::uint16_t kLinkEntryBytes = 8;
constexpr std::uint16_t kLineEntryBytes = 2;
}  // namespace

void viewerReset(Viewer& v) {
    v = Viewer{};
    v.winX = -3;
    v.winY = -3;
    recInit(v.file, 1);
    v.file.startOffset = kRecordAreaStart;
    // Bound to the stream from the start, so a lookup before any load finds nothing.
    indexReset(v.cardIndex, v.file);
}

Status viewerAlloc(Viewer& v, std::int16_t histSlots) {
    v.kwBuf = static_cast<std::uint8_t*>(pcFiles().heapAlloc(kKeywordNodeMax));
    if (!v.kwBuf) return errNoMemory;
    Status st = vstrCreate(v.lines, kLinesMax, kLineEntryBytes, 0);
    if (st < 0) return st;
    st = vstrCreate(v.links, kLinksMax, kLinkEntryBytes, 0);
    if (st < 0) return st;
    st = vstrCreate(v.bar, kBarMax, 1, 0);
    if (st < 0) return st;
    st = vstrCreate(v.cardData, kCardDataMax, 1, 0);
    if (st < 0) return st;
    // The ring is still empty here and names no file; histReset gives it its first position.
    v.hist = histCreate(histSlots);
    if (!v.hist) return errNoMemory;
    return errOk;
}

}  // namespace lv

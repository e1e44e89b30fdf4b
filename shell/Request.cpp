#include "shell/internal/Request.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "cardfile/Keyword.h"
#include "cardview/LinkText.h"
#include "screen/Video.h"
#include "setup/ConfigBlock.h"
#include "setup/StartRequest.h"
#include "shell/Errors.h"
#include "shell/internal/Lookup.h"
#include "viewer/FileLoad.h"
#include "viewer/History.h"
#include "viewer/Viewer.h"

namespace lv {

static_assert(sizeof config.start.keyword == kLinkTextSize,
              "the screen word is read straight into the keyword buffer");

Status requestLoad(Viewer& v, bool open, const char* name, const char* ext) {
    if (!open) {
        const Status r = cardFileReopen(v);
        if (r < 0) reportError(r, v.name);
        return r < 0 ? r : 0;
    }
    const Status r = cardFileLoad(v, name, true, reportError, ext);
    if (r < 0) return r;
    return r == 1 ? 1 : 0;
}

namespace {

// Context help: the word under the cursor when it is no keyword of the loaded file
// but one of the help library, whose card file is then loaded (with fall-back) and
// the request turned into a keyword request there. 1 when a file was loaded.
Status screenWordInLibrary(Viewer& v, StartRequest& request) {
    if ((request.flags & (kRequestScreenWord | kRequestKeyword)) != kRequestScreenWord) return 0;
    char word[kLinkTextSize];
    std::uint16_t col = 0;
    std::uint16_t row = 0;
    vidGetCursor(col, row);
    screenWord(static_cast<std::int16_t>(col), static_cast<std::int16_t>(row), word);
    KeywordPlace place;
    std::string path, keyword;
    if (word[0] == '\0' || keywordFind(v.file, v.kwBuf, word, place) >= 0 ||
        !libraryKeyword(word, path, keyword) || keyword.size() >= sizeof request.keyword)
        return 0;
    const Status r = requestLoad(v, true, path.c_str());
    if (r != 1) return r;
    request.flags = kRequestKeyword;
    std::memcpy(request.keyword, keyword.c_str(), keyword.size() + 1);
    return 1;
}

}  // namespace

Status requestRun(Viewer& v, StartRequest& request) {
    const bool open = (request.flags & kRequestLoadFile) != 0;
    const Status r = requestLoad(v, open, request.file);
    if (r < 0) return r;
    if (r == 0 && open) {
        // The named file failed to load and the previous one is open again.
        request.flags = 0;
        request.card = kRequestKeepPosition;
        v.hist->keepLink = 1;
    }
    const Status inLibrary = screenWordInLibrary(v, request);
    if (inLibrary < 0) return inLibrary;
    requestPosition(v, request);
    return inLibrary == 1 ? 1 : r;
}

void requestPosition(Viewer& v, const StartRequest& request) {
    const int cardCount = v.hdr.cardCount;
    bool hasTarget = false;
    int target = 0;
    int line = 0;
    if (request.card != kRequestKeepPosition) {
        const int n = request.card == kRequestLastCard ? cardCount : request.card;
        target = n - 1;
        if (target < 0 || target >= cardCount) target = 0;
        hasTarget = true;
    }

    // Every request looks its keyword up in the configuration block's buffer.
    char* keyword = config.start.keyword;
    if (request.flags & (kRequestKeyword | kRequestScreenWord)) {
        if (request.flags & kRequestKeyword) {
            std::memcpy(keyword, request.keyword, kKeywordSize - 1);
            keyword[kKeywordSize - 1] = '\0';
        } else {
            std::uint16_t col = 0;
            std::uint16_t row = 0;
            vidGetCursor(col, row);
            screenWord(static_cast<std::int16_t>(col), static_cast<std::int16_t>(row), keyword);
        }
        KeywordPlace place;
        if (keywordFind(v.file, v.kwBuf, keyword, place) >= 0) {
            target = place.card;
            line = place.line;
            hasTarget = true;
        }
    }

    // A keyword's line is shown at the top, or as near as the card's end allows:
    // the card's display scrolls no further than its last line at the bottom.
    if (hasTarget) {
        posSet(v.pos, static_cast<std::int16_t>(target), 0, 0,
               static_cast<std::int16_t>(std::min(line, 0x7FFF)), v.name, v.path);
    }
}

}  // namespace lv

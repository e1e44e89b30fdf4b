/*
 * Goes through the bar and every card with an accepted header, picks out the links to other card
 * files, and looks up each one's target in a scan of the named file. Every such link ends in at
 * most one warning, placed at the record that holds it. Scans are kept by path for the life of the
 * follower, so links that give the same path share one.
 */
#include "tools/inspect/CheckLinks.h"

#include <map>

#include "card/LinkText.h"
#include "cardfile/Keyword.h"
#include "cardfile/LinkCommand.h"
#include "cardfile/Path.h"
#include "tools/common/FileIo.h"
#include "tools/common/MessageText.h"
#include "tools/inspect/CardText.h"
#include "tools/inspect/TextRender.h"

namespace lv::tool {

// The folder part is kept with its separator, hence slash + 1. Without a separator the name is
// used alone and is relative to the current folder.
std::string linkedFilePath(const std::string& path, const std::string& name) {
    const std::size_t slash = path.rfind(kPathSeparator);
    return cardFileName(slash == std::string::npos ? name : path.substr(0, slash + 1) + name);
}

namespace {

class LinkFollower {
public:
    LinkFollower(const CardFileScan& scan, const std::string& path) : scan_(scan), path_(path) {}

    std::vector<Problem> run() {
        if (scan_.barTextOk) follow("button bar", scan_.bar.offset, scan_.barText);
        for (std::size_t i = 0; i < scan_.cards.size(); ++i) {
            const CardScan& c = scan_.cards[i];
            if (c.headerOk) follow(cardName(i), c.record.offset, c.text);
        }
        // Moves the list out, so run() is good for one call.
        return std::move(warnings_);
    }

private:
    // Continued pieces are passed over because they carry the same target and hidden text: a link
    // over three lines would otherwise be warned of three times.
    void follow(const std::string& where, std::int32_t at, const DecodedText& text) {
        for (const auto& line : textMarkup(text.symbols).lines)
            for (const TextPiece& piece : line)
                if (piece.link && !piece.continued && piece.target == cmdOtherFile)
                    followOne(where, at, piece.hidden);
    }

    void followOne(const std::string& where, std::int32_t at, const std::string& hidden) {
        char name[kLinkTextSize];
        char keyword[kLinkTextSize];
        std::int16_t number = 0;
        // Passed as a C string, so a zero byte in the hidden text ends it here. The result tells
        // which output counts: 4 the number, 5 the keyword; for other values only the file itself
        // is tested.
        const std::int16_t flags = parseLinkText(name, keyword, number, hidden.c_str());
        const std::string target = linkedFilePath(path_, name);
        const std::string link = "link " + renderQuoted(hidden, '\'');
        const CardFileScan& other = scanned(target);
        if (other.openStatus < 0) {
            warn(where, at, link + ": no card file " + escapeControls(target));
        } else if (!other.problems.empty() && other.cards.empty()) {
            // Problems alone do not stop the lookup: a file that still yields cards is searched
            // for the number or keyword.
            warn(where, at, link + ": " + escapeControls(target) + " is not a card file the viewer reads");
        } else if (flags == 4 && (number < 1 || static_cast<std::size_t>(number) > other.cards.size())) {
            warn(where, at, link + ": " + escapeControls(target) + " has no card " +
                                std::to_string(number) + " (it has " +
                                std::to_string(other.cards.size()) + "); the viewer shows its first");
        } else if (flags == 5 && !hasKeyword(other, keyword)) {
            warn(where, at, link + ": " + escapeControls(target) + " has no keyword " +
                                renderQuoted(keyword, '\'') + "; the viewer shows its first card");
        }
    }

    static bool hasKeyword(const CardFileScan& s, const std::string& word) {
        for (const auto& k : s.keywords)
            if (keywordCompare(k.word, word) == 0) return true;
        return false;
    }

    // Each linked file is read once, however many links name it.
    const CardFileScan& scanned(const std::string& target) {
        auto found = files_.find(target);
        // A failed scan is stored too, so a missing file is tried once. References into a std::map
        // stay valid when more entries are added.
        if (found == files_.end()) found = files_.emplace(target, scanCardFile(target)).first;
        return found->second;
    }

    void warn(const std::string& where, std::int32_t at, std::string what) {
        warnings_.push_back({where, at, "warning: " + std::move(what)});
    }

    // Both are references to the caller's objects, which have to outlive the follower.
    const CardFileScan& scan_;
    const std::string& path_;
    std::map<std::string, CardFileScan> files_;
    std::vector<Problem> warnings_;
};

}  // namespace

std::vector<Problem> fileLinkWarnings(const CardFileScan& scan, const std::string& path) {
    return LinkFollower(scan, path).run();
}

}  // namespace lv::tool

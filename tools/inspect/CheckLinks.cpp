#include "tools/inspect/internal/CheckLinks.h"

#include <algorithm>
#include <map>

#include "base/LinkCommand.h"
#include "cardfile/Keyword.h"
#include "cardfile/Path.h"
#include "codec/HiddenText.h"
#include "tools/common/FileIo.h"
#include "tools/common/MessageText.h"
#include "tools/inspect/CardText.h"
#include "tools/inspect/internal/TextRender.h"

namespace lv::tool {

std::string linkedFilePath(const std::string& path, const std::string& name) {
    const std::size_t slash = path.rfind(kPathSeparator);
    return cardFileName(slash == std::string::npos ? name : path.substr(0, slash + 1) + name);
}

namespace {

struct FileLink {
    std::string where;
    std::int32_t at;
    std::string hidden;
    std::int16_t flags;
    std::int16_t number;
    std::string keyword;
};

// Links are gathered first and grouped by the file they name, so that each linked
// file is read once, only as far as a link needs, and let go before the next:
// the time grows with the number of files, the memory with the largest of them.
class LinkFollower {
public:
    LinkFollower(const CardFileScan& scan, const std::string& path) : scan_(scan), path_(path) {}

    std::vector<Problem> run() {
        if (scan_.barTextOk) gather("button bar", scan_.bar.offset, scan_.barText);
        for (std::size_t i = 0; i < scan_.cards.size(); ++i) {
            const CardScan& c = scan_.cards[i];
            if (c.headerOk) gather(cardName(i), c.record.offset, c.text);
        }
        std::vector<std::string> verdicts(links_.size());
        for (const auto& [target, linkIndexes] : byTarget_) {
            const CardFileScan other = scanCardFile(target, ScanDepth::linkTarget);
            for (std::size_t i : linkIndexes) verdicts[i] = verdict(links_[i], target, other);
        }
        std::vector<Problem> warnings;
        for (std::size_t i = 0; i < links_.size(); ++i)
            if (!verdicts[i].empty())
                warnings.push_back({links_[i].where, links_[i].at,
                                    "warning: link " + renderQuoted(links_[i].hidden, '\'') + ": " +
                                        verdicts[i]});
        return warnings;
    }

private:
    void gather(const std::string& where, std::int32_t at, const DecodedText& text) {
        for (const auto& line : textMarkup(text.symbols).lines)
            for (const TextPiece& piece : line)
                if (piece.link && !piece.continued && piece.target == cmdOtherFile)
                    add(where, at, piece.hidden);
    }

    void add(const std::string& where, std::int32_t at, const std::string& hidden) {
        char name[kLinkTextSize];
        char keyword[kLinkTextSize];
        std::int16_t number = 0;
        const std::int16_t flags = parseLinkText(name, keyword, number, hidden.c_str());
        byTarget_[linkedFilePath(path_, name)].push_back(links_.size());
        links_.push_back({where, at, hidden, flags, number, keyword});
    }

    // What is wrong with one link into other, empty when nothing is.
    static std::string verdict(const FileLink& link, const std::string& target,
                               const CardFileScan& other) {
        const std::size_t cards = cardCount(other);
        if (other.openStatus < 0) return "no card file " + escapeControls(target);
        if (!other.problems.empty() && cards == 0)
            return escapeControls(target) + " is not a card file the viewer reads";
        if (link.flags == 4 && (link.number < 1 || static_cast<std::size_t>(link.number) > cards))
            return escapeControls(target) + " has no card " + std::to_string(link.number) +
                   " (it has " + std::to_string(cards) + "); the viewer shows its first";
        if (link.flags == 5 && !hasKeyword(other, link.keyword))
            return escapeControls(target) + " has no keyword " + renderQuoted(link.keyword, '\'') +
                   "; the viewer shows its first card";
        return {};
    }

    static std::size_t cardCount(const CardFileScan& s) {
        if (!s.cardFile) return 0;
        return static_cast<std::size_t>(std::clamp<std::int32_t>(
            s.card.cardCount, 0, static_cast<std::int32_t>(format::kMaxCards)));
    }

    static bool hasKeyword(const CardFileScan& s, const std::string& word) {
        for (const auto& k : s.keywords)
            if (keywordCompare(k.word, word) == 0) return true;
        return false;
    }

    const CardFileScan& scan_;
    const std::string& path_;
    std::vector<FileLink> links_;
    std::map<std::string, std::vector<std::size_t>> byTarget_;
};

}  // namespace

std::vector<Problem> fileLinkWarnings(const CardFileScan& scan, const std::string& path) {
    return LinkFollower(scan, path).run();
}

}  // namespace lv::tool

/*
 * Scans the card files of a folder first and walks their links afterwards, because a link may name
 * a file that sorts after the one holding it. The scans sit in a map by file name, which serves
 * both as the work list and as the lookup for link targets. Problems within a file and links that
 * lead nowhere go into the same list.
 */
#include "LibraryLinks.h"

#include <dirent.h>

#include <algorithm>
#include <map>

#include "cardfile/Keyword.h"
#include "tools/inspect/CardText.h"
#include "tools/inspect/Check.h"
#include "tools/inspect/Scan.h"

namespace lv::import::test {
namespace {

struct FileKeywords {
    bool exists = false;
    std::vector<std::string> words;
};

// Uses keywordCompare instead of ==, so a link's keyword matches whatever that comparison treats
// as equal.
bool hasKeyword(const FileKeywords& f, const std::string& word) {
    return std::any_of(f.words.begin(), f.words.end(),
                       [&](const std::string& w) { return keywordCompare(w, word) == 0; });
}

}  // namespace

std::vector<std::string> cardFiles(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            // The size test leaves out a file named just ".lvc".
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".lvc") == 0) out.push_back(n);
        }
        ::closedir(d);
    }
    // readdir promises no order, so sorting is what makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> libraryFaults(const std::string& folder) {
    std::vector<std::string> faults;
    std::map<std::string, tool::CardFileScan> scans;
    for (const auto& name : cardFiles(folder)) scans.emplace(name, tool::scanCardFile(folder + '/' + name));
    const auto keywordsOf = [&](const std::string& file) {
        FileKeywords k;
        const auto it = scans.find(file);
        // An unscanned name returns with exists still false, which tells a missing file from one
        // without keywords.
        if (it == scans.end()) return k;
        k.exists = true;
        for (const auto& w : it->second.keywords) k.words.push_back(w.word);
        return k;
    };
    for (const auto& [name, scan] : scans) {
        for (const auto& p : tool::checkScan(scan)) faults.push_back(tool::problemLine(name, p));
        for (std::size_t c = 0; c < scan.cards.size(); ++c) {
            const auto markup = tool::textMarkup(scan.cards[c].text.symbols);
            for (const auto& line : markup.lines) {
                for (const auto& piece : line) {
                    if (!piece.link) continue;
                    const std::string where = name + ": " + tool::cardName(c) + ": link '" + piece.text + "' ";
                    // Cards count from 0, so a target equal to the number of cards is already past
                    // the end.
                    if (piece.target >= 0 && static_cast<std::size_t>(piece.target) >= scan.cards.size()) {
                        faults.push_back(where + "leads past the last card");
                    } else if (piece.target == -9) {
                        const auto comma = piece.hidden.find(',');
                        // "grep,K=Invoking" gives the file grep, completed to grep.lvc below, and
                        // the keyword Invoking. Without a comma, npos makes the whole text the
                        // file name.
                        std::string file = piece.hidden.substr(0, comma);
                        if (file.find('.') == std::string::npos) file += ".lvc";
                        std::string keyword = comma == std::string::npos ? "" : piece.hidden.substr(comma + 1);
                        if (keyword.rfind("K=", 0) == 0) keyword.erase(0, 2);
                        const auto target = keywordsOf(file);
                        if (!target.exists) faults.push_back(where + "names " + file + ", which is not there");
                        else if (!keyword.empty() && !hasKeyword(target, keyword))
                            faults.push_back(where + "names keyword '" + keyword + "' that " + file + " lacks");
                    }
                }
            }
        }
    }
    return faults;
}

}  // namespace lv::import::test

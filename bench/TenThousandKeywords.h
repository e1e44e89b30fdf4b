#pragma once
// The card source of a file of 100 cards whose keyword index holds 10,000 keywords,
// made as an info manual's index entries are: a few words ("numeric sort"), an
// option ("--numeric-sort"), a word and what it is of ("sort of files"), each
// distinct, as the index of the largest manuals holds them several times over.

#include <iterator>
#include <set>
#include <string>

namespace lv::bench {

constexpr int kKeywordCards = 100;
constexpr int kKeywordsPerCard = 100;

inline std::string tenThousandKeywords() {
    static const char* const kWords[] = {
        "sort",   "numeric",   "file",     "directory", "link",    "symbolic",   "time",
        "date",   "format",    "output",   "input",     "line",    "field",      "separator",
        "byte",   "character", "mode",     "owner",     "group",   "permission", "size",
        "block",  "device",    "system",   "process",   "signal",  "exit",       "status",
        "option", "argument",  "pattern",  "string",    "number",  "table",      "column",
        "width",  "locale",    "encoding", "error",     "warning", "copy",       "move",
        "remove", "create",    "change",   "list",      "print",   "read",       "write",
        "merge",  "split",     "join",     "compare",   "count",   "hash",       "checksum",
        "backup", "suffix",    "prefix",   "name",      "path",    "root",       "user",
        "context"};
    constexpr auto kCount = std::size(kWords);
    unsigned seed = 7;
    const auto word = [&] {
        seed = seed * 1103515245 + 12345;
        return std::string(kWords[(seed >> 16) % kCount]);
    };
    std::set<std::string> taken;
    const auto keyword = [&] {
        std::string k;
        switch ((seed >> 8) % 4) {
        case 0: k = word() + ' ' + word(); break;
        case 1: k = "--" + word() + '-' + word(); break;
        case 2: k = word() + " of " + word(); break;
        default: k = word() + ' ' + word() + ' ' + word(); break;
        }
        for (int n = 2; !taken.insert(k).second; ++n)
            k = k.substr(0, k.rfind(" <")) + " <" + std::to_string(n) + ">";
        return k;
    };
    std::string s = "@title Keywords\n";
    for (int c = 0; c < kKeywordCards; ++c) {
        s += "@card k" + std::to_string(c) + " Keywords " + std::to_string(c) + "\n@keywords ";
        for (int k = 0; k < kKeywordsPerCard; ++k) s += (k ? ", " : "") + keyword();
        s += "\nA card that " + std::to_string(kKeywordsPerCard) + " keywords name.\n";
    }
    return s;
}

}  // namespace lv::bench

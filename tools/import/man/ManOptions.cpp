#include "tools/import/man/internal/ManOptions.h"

namespace lv::import::man {
namespace {

constexpr std::size_t kTagShownMax = 60;
// A tag longer than this that names no option is a line of prose.
constexpr std::size_t kEntryTagMax = 40;

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::size_t indentOf(const std::string& l) {
    const auto i = l.find_first_not_of(' ');
    return i == std::string::npos ? l.size() : i;
}

bool blank(const std::string& l) { return indentOf(l) == l.size(); }

// The options in a tag as written, up to their argument: "-w, --width=COLS" gives
// "-w", "--width".
std::vector<std::string> optionsOf(const std::string& tag) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (tag[i] != '-' || (i > 0 && tag[i - 1] != ' ' && tag[i - 1] != ',' &&
                              tag[i - 1] != '[' && tag[i - 1] != '|'))
            continue;
        std::size_t b = i + 1;
        if (b < tag.size() && tag[b] == '-') ++b;
        std::size_t e = b;
        while (e < tag.size() && (isAlnum(tag[e]) || tag[e] == '_' || (tag[e] == '-' && e > b)))
            ++e;
        while (e > b && tag[e - 1] == '-') --e;
        if (e > b && isAlnum(tag[b])) out.push_back(tag.substr(i, e - i));
        i = e;
    }
    return out;
}

bool hasAlnum(const std::string& s) {
    for (char c : s) {
        if (isAlnum(c)) return true;
    }
    return false;
}

}  // namespace

std::vector<ManOptionTag> findManOptions(const std::vector<std::string>& lines) {
    std::vector<ManOptionTag> out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string& text = lines[l];
        const std::size_t indent = indentOf(text);
        if (indent == 0 || indent >= text.size()) continue;
        const std::string* next = l + 1 < lines.size() ? &lines[l + 1] : nullptr;
        const std::size_t gap = text.find("  ", indent);
        std::string tag;
        if (gap == std::string::npos) {
            // The description starts on the next line, further in.
            if (!next || blank(*next) || indentOf(*next) <= indent) continue;
            tag = text.substr(indent);
        } else {
            // The description beside the tag, its further lines (if any) aligned with it;
            // a justified line of prose has its next line where it starts itself.
            const std::size_t desc = text.find_first_not_of(' ', gap);
            if (next && !blank(*next) && indentOf(*next) != desc) continue;
            tag = text.substr(indent, gap - indent);
        }
        // A sentence that happens to stand so and ends with a full stop, or a line
        // that introduces what follows, is prose.
        const char last = tag.back();
        if (last == '.' || last == ',' || last == ':' || last == ';' ||
            tag.find(". ") != std::string::npos)
            continue;
        ManOptionTag found{l, tag, {}, {}};
        if (text[indent] == '-') {
            found.entries = optionsOf(tag);
            if (found.entries.empty()) continue;
            for (const auto& o : found.entries)
                found.names.push_back(o.substr(o.find_first_not_of('-')));
        } else {
            if (tag.size() > kEntryTagMax || !hasAlnum(tag)) continue;
            found.entries.push_back(tag);
        }
        if (found.tag.size() > kTagShownMax) {
            std::size_t cut = kTagShownMax - 3;
            while (cut > 0 && (static_cast<unsigned char>(found.tag[cut]) & 0xC0) == 0x80) --cut;
            found.tag = found.tag.substr(0, cut) + "...";
        }
        out.push_back(std::move(found));
    }
    return out;
}

}  // namespace lv::import::man

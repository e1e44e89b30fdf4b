/*
 * Keeps each importer's part of the directory as lines of tab-separated fields in the library, and
 * makes one card file of all the parts. partText writes the lines and parsePart reads them back: P
 * for the part's title, S for a section, E for an entry of the section last begun. writeDirectory
 * loads the parts, turns them into a document, lays it out, writes dir.lvc and then rewrites the
 * library index. A changed part has to be saved before that call to show in the result.
 */
#include "tools/import/common/Directory.h"

#include <algorithm>

#include "tools/common/FileIo.h"
#include "tools/import/common/CardFileOut.h"
#include "tools/import/common/FolderListing.h"
#include "tools/import/common/LibraryIndexUpdate.h"
#include "tools/import/common/LineFit.h"

namespace lv::import {
namespace {

constexpr const char* kPartPrefix = ".dir-";
constexpr std::size_t kDescriptionColumn = 30;
constexpr std::size_t kWidth = 78;
constexpr std::size_t kDescriptionRoomMin = 20;

// A field of the part file: one line without tabs.
std::string field(const std::string& s) {
    std::string out = s;
    // These three characters separate fields and lines in the part file, so each becomes one blank
    // and the number of fields stays right.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

// Empty fields are kept, as an entry may have no keyword: "S\t\t0" gives "S", "" and "0". Even an
// empty line gives one field, so parsePart may look at f[0] unchecked.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const auto tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return out;
        at = tab + 1;
    }
}

// A line with another letter or too few fields is skipped, and so is an entry before the first
// section, which would have nowhere to go.
DirPart parsePart(const std::string& text) {
    DirPart part;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const auto f = splitTabs(text.substr(at, end - at));
        at = end + 1;
        if (f[0] == "P" && f.size() >= 2) {
            part.title = f[1];
        } else if (f[0] == "S" && f.size() >= 3) {
            part.sections.push_back({f[1], {}, f[2] == "1"});
        } else if (f[0] == "E" && f.size() >= 5 && !part.sections.empty()) {
            part.sections.back().entries.push_back({f[1], f[2], f[3], f[4]});
        }
    }
    return part;
}

// Words of text filled into lines of at most `width` columns.
std::vector<std::string> fill(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto start = text.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        auto end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the blank before the word: with 40 bytes in the line and a width of 48, a word
        // of 7 still fits and one of 8 starts a new line. A word longer than the width is left
        // whole on a line of its own.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::size_t columns(std::string_view utf8) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character; the others begin one, and each
    // character counts as one column.
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void addEntry(std::vector<Line>& body, const DirEntry& e) {
    const LinkTarget target = LinkTarget::other(e.file, e.keyword);
    Line line;
    line.text("* ");
    // A label wider than a line is cut into links on lines of their own, each
    // leading where the label does.
    std::string_view label = e.label;
    // The 3 columns are the "* " or "  " before the label and the ":" after it, so a label of 75
    // columns still fits and one of 76 is cut.
    while (3 + columns(label) > kWidth) {
        const std::size_t cut = wordCut(label, kWidth - 2);
        line.link(label.substr(0, cut), target);
        body.push_back(std::move(line));
        line = Line{};
        line.text("  ");
        label.remove_prefix(cut);
    }
    line.link(label, target).text(":");
    std::size_t col = 3 + columns(label);
    // A label too long to leave the description room beside it has it below.
    if (col + 1 + kDescriptionRoomMin > kWidth && !e.description.empty()) {
        body.push_back(std::move(line));
        line = Line{};
        col = 0;
    }
    // Descriptions begin at column 30, or one blank after a longer label. A label of 20 columns
    // gives col 23, indent 30 and 48 columns of room; one of 54 gives 57, 58 and 20, the least
    // that is accepted beside a label.
    const std::size_t indent = std::max(kDescriptionColumn, col + 1);
    const auto desc = fill(e.description, kWidth - indent);
    for (std::size_t i = 0; i < desc.size(); ++i) {
        if (i > 0) {
            body.push_back(std::move(line));
            line = Line{};
            col = 0;
        }
        // On the first line the blanks fill up from the end of the label; on later ones col is 0,
        // so they make the whole indentation and the text stays aligned.
        line.text(std::string(indent - col, ' ') + desc[i]);
    }
    body.push_back(std::move(line));
}

void underlined(std::vector<Line>& body, const std::string& title, char rule) {
    body.push_back(Line{}.text(title));
    body.push_back(Line{}.text(std::string(columns(title), rule)));
}

}  // namespace

namespace {

// The same part always gives the same text, which lets dirPartHolds compare a part with its file
// without parsing it.
std::string partText(const DirPart& part) {
    std::string text = "P\t" + field(part.title) + '\n';
    for (const auto& s : part.sections) {
        text += "S\t" + field(s.title) + '\t' + (s.ownCard ? "1" : "0") + '\n';
        for (const auto& e : s.entries) {
            text += "E\t" + field(e.label) + '\t' + field(e.file) + '\t' + field(e.keyword) + '\t' +
                    field(e.description) + '\n';
        }
    }
    return text;
}

}  // namespace

bool saveDirPart(const std::string& library, const std::string& name, const DirPart& part,
                 std::string& reason) {
    return writeImportFile(dirPartFile(library, name), partText(part), reason);
}

std::string dirPartFile(const std::string& library, const std::string& name) {
    return library + '/' + kPartPrefix + name;
}

bool dirPartHolds(const std::string& library, const std::string& name, const DirPart& part) {
    std::string text, reason;
    // A part file that cannot be read counts as not holding the part.
    return tool::fileRead(dirPartFile(library, name), text, reason) && text == partText(part);
}

std::vector<DirPart> loadDirParts(const std::string& library) {
    std::vector<std::string> names;
    listFolder(library, [&](std::string_view n, unsigned char) {
        // Not the copies of parts being written, nor left by killed runs.
        if (n.starts_with(kPartPrefix) && n.find('.', 1) == std::string_view::npos)
            names.emplace_back(n);
    });
    // The folder's own order is arbitrary; sorted, the same parts always give the same directory.
    std::sort(names.begin(), names.end());
    std::vector<DirPart> parts;
    for (const auto& n : names) {
        std::string text, reason;
        if (tool::fileRead(library + '/' + n, text, reason)) parts.push_back(parsePart(text));
    }
    return parts;
}

Document directoryDocument(const std::vector<DirPart>& parts) {
    Document doc;
    doc.title = "Directory";
    Node top;
    top.name = "Directory";
    underlined(top.body, "The help library", '*');
    if (parts.empty()) top.body.push_back(Line{}.text("Nothing has been imported yet."));
    for (const auto& part : parts) {
        top.body.emplace_back();
        underlined(top.body, part.title, '=');
        for (const auto& s : part.sections) {
            top.body.emplace_back();
            if (s.ownCard) {
                // The link finds its card by name, so it has to use the same string as list.name
                // below.
                top.body.push_back(Line{}.text("* ").link(s.title, LinkTarget::local(s.title)));
                Node list;
                list.name = s.title;
                list.head.push_back(
                    Line{}.text("Up: ").link("Directory", LinkTarget::local("Directory")));
                list.body.emplace_back();
                underlined(list.body, s.title, '=');
                list.body.emplace_back();
                for (const auto& e : s.entries) addEntry(list.body, e);
                doc.nodes.push_back(std::move(list));
                continue;
            }
            top.body.push_back(Line{}.text(s.title));
            for (const auto& e : s.entries) addEntry(top.body, e);
        }
    }
    // Node 0 is the top card only once it has been inserted at the front below; until then these
    // places point at the first section's card, if there is one.
    doc.keywords.push_back({"dir", {0, 0}, {}, true});
    doc.keywords.push_back({"Directory", {0, 0}, {}, true});
    // Inserted last because the sections' cards were appended while the top card was still being
    // filled. At the front it is the first card, where reading begins.
    doc.nodes.insert(doc.nodes.begin(), std::move(top));
    return doc;
}

bool writeDirectory(const std::string& library, ImportStats& stats, std::string& reason) {
    try {
        auto laid = layOut(directoryDocument(loadDirParts(library)));
        stats = laid.stats;
        // The index is rewritten only after dir.lvc has been written. stats are already set by
        // then, even if either step fails.
        return writeCheckedCardFile(library + "/dir.lvc", std::move(laid.layout.image), reason) &&
               rewriteLibraryIndex(library, reason);
    } catch (const LayoutError& e) {
        reason = e.what();
        return false;
    }
}

}  // namespace lv::import

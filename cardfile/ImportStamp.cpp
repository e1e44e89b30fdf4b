/*
 * Builds stamps from the current state of source files, takes them apart again, and looks them up
 * by card file name. sourceStamp and splitStamp are counterparts: sourcesNow splits a recorded
 * stamp into its tag and paths, has sourceStamp build it anew from a fresh stat of each path, and
 * compares the two texts. A change to the text appendSourcePiece writes must therefore be matched
 * in sourcePathLength, or new stamps no longer read as having sources.
 */
#include "cardfile/ImportStamp.h"

#include <charconv>

#include <sys/stat.h>
#include <unistd.h>

#include "cardfile/MappedFile.h"
#include "pc/PcFiles.h"

namespace lv {

namespace {

bool isDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

// "PATH:SIZE:SECONDS.NANOSECONDS:INODE": the length of PATH, or npos.
std::size_t sourcePathLength(std::string_view piece) {
    // Works from the right, since the path may hold colons itself: in /a:b:12:5.7:9 the last three
    // colons set off size, time and inode, which leaves /a:b.
    const std::size_t inode = piece.rfind(':');
    if (inode == std::string_view::npos || inode == 0 || !isDigits(piece.substr(inode + 1))) return std::string_view::npos;
    const std::size_t time = piece.rfind(':', inode - 1);
    if (time == std::string_view::npos || time == 0) return std::string_view::npos;
    const std::size_t size = piece.rfind(':', time - 1);
    if (size == std::string_view::npos || size == 0) return std::string_view::npos;
    const std::string_view seconds = piece.substr(time + 1, inode - time - 1);
    const std::size_t dot = seconds.find('.');
    if (dot == std::string_view::npos || !isDigits(seconds.substr(0, dot)) || !isDigits(seconds.substr(dot + 1)) ||
        !isDigits(piece.substr(size + 1, time - size - 1)))
        return std::string_view::npos;
    return size;
}

// Where the sources begin: the first " /" piece that reads as a source. Every
// piece after it must read as one too, else the stamp names no sources.
bool splitStamp(std::string_view stamp, std::size_t& tagEnd, std::vector<std::string>& sources) {
    tagEnd = std::string_view::npos;
    // A setting that starts with a slash, as in man-2 /usr/bin/groff width 78, does not read as a
    // source and stays in the tag, as long as no source came before it.
    for (std::size_t at = stamp.find(" /"); at != std::string_view::npos;) {
        const std::size_t next = stamp.find(" /", at + 1);
        const std::string_view piece = stamp.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        const std::size_t pathLength = sourcePathLength(piece);
        if (pathLength != std::string_view::npos) {
            // tagEnd is the index of the space before the first source, so the tag leaves that
            // space out and appendSourcePiece puts it back.
            if (tagEnd == std::string_view::npos) tagEnd = at;
            sources.emplace_back(piece.substr(0, pathLength));
        } else if (tagEnd != std::string_view::npos) {
            sources.clear();
            return false;
        }
        at = next;
    }
    return tagEnd != std::string_view::npos;
}

}  // namespace

std::string stampField(std::string_view text) {
    if (text.find_first_of("\\\t\n\r") == std::string_view::npos) return std::string(text);
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unstampField(std::string_view field) {
    if (field.find('\\') == std::string_view::npos) return std::string(field);
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char c = field[++i];
        // A character other than t, n and r stands for itself, which turns a doubled backslash
        // into one.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::string sourceStamp(const std::vector<std::string>& sources, std::string_view importer) {
    std::string stamp(importer);
    for (const std::string& s : sources) {
        // A later run, from another folder, must find the same file.
        std::string path = s;
        if (!path.starts_with('/')) {
            char here[kPathMax];
            if (!::getcwd(here, sizeof here)) return {};
            path = std::string(here) + '/' + path;
        }
        struct stat st {};
        // One failed stat voids the whole stamp; sourcesNow takes the empty result to mean gone.
        if (::stat(path.c_str(), &st) != 0) return {};
        appendSourcePiece(stamp, path, st);
    }
    return stamp;
}

void appendSourcePiece(std::string& stamp, std::string_view path, const struct stat& st) {
    const auto number = [&](auto n) {
        // A 64-bit number takes at most 20 characters, sign included.
        char digits[24];
        stamp.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    };
    stamp += ' ';
    stamp += path;
    stamp += ':';
    number(static_cast<long long>(st.st_size));
    stamp += ':';
    number(static_cast<long long>(st.st_mtim.tv_sec));
    stamp += '.';
    number(static_cast<long>(st.st_mtim.tv_nsec));
    stamp += ':';
    number(static_cast<unsigned long long>(st.st_ino));
}

std::vector<std::string> stampSources(std::string_view stamp) {
    std::size_t tagEnd = 0;
    std::vector<std::string> sources;
    splitStamp(stamp, tagEnd, sources);
    return sources;
}

std::string stampImporter(std::string_view stamp) {
    std::size_t n = 0;
    while (n < stamp.size() && stamp[n] >= 'a' && stamp[n] <= 'z') ++n;
    return std::string(stamp.substr(0, n));
}

SourcesNow sourcesNow(std::string_view stamp) {
    std::size_t tagEnd = 0;
    std::vector<std::string> sources;
    if (!splitStamp(stamp, tagEnd, sources)) return SourcesNow::same;   // nothing to compare
    // The recorded tag goes in unchanged, so only the sources can make the two texts differ.
    const std::string now = sourceStamp(sources, stamp.substr(0, tagEnd));
    if (now.empty()) return SourcesNow::gone;
    return now == stamp ? SourcesNow::same : SourcesNow::changed;
}

std::string recordedStamp(const std::string& library, std::string_view cardFile) {
    const MappedFile record(library + '/' + kImportStampsName);
    const std::string_view text = record.text();
    if (text.empty()) return {};
    // Names are stored escaped, so the key is escaped too before it is compared.
    const std::string key = stampField(cardFile);
    std::string found;
    // The lines are sorted by name: a binary search touches a few pages of it.
    std::size_t lo = 0, hi = text.size();
    // lo stays at the start of a line and hi at a line start or the end of the text. The range
    // shrinks on each pass, as end + 1 lies past mid and start is at or before it.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::size_t before = text.substr(lo, mid - lo).rfind('\n');
        const std::size_t start = before == std::string_view::npos ? lo : lo + before + 1;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::string_view name = line.substr(0, line.find('\t'));
        const int order = name.compare(key);
        if (order == 0) {
            // In a line without a tab the name is the whole line; substr would then start past its
            // end and throw.
            if (name.size() < line.size()) found = unstampField(line.substr(name.size() + 1));
            break;
        }
        if (order < 0) lo = end + 1;
        else hi = start;
    }
    return found;
}

}  // namespace lv

#include "tools/import/man/internal/ManSource.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "tools/common/FileIo.h"
#include "tools/import/common/CompressedFile.h"

namespace lv::import::man {
namespace {

// A page of more is no manual page; a compressed file that expands past it is
// refused rather than read into memory without end.
constexpr int kNestingMax = 8;

std::string realPath(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

struct Tree {
    std::string root;
    std::string real;  // the root's real path, against which an included file is held
};

bool inside(const Tree& tree, const std::string& file) {
    const std::string real = realPath(file);
    return real.size() > tree.real.size() && real.compare(0, tree.real.size(), tree.real) == 0 &&
           (real[tree.real.size()] == '/' || tree.real == "/");
}

// The file a `.so NAME` names: under the tree (as man pages write it:
// "man1/other.1"), else beside the including file; either perhaps compressed.
// `outside` is set when a file of that name lies outside the tree.
std::string includedFile(const std::string& name, const Tree& tree, const std::string& from,
                         bool& outside) {
    std::vector<std::string> bases;
    if (name.starts_with('/')) {
        bases.push_back(name);
    } else {
        bases.push_back(tree.root + '/' + name);
        bases.push_back(tool::besideFile(from, name));
    }
    outside = false;
    for (const auto& b : bases) {
        for (const std::string& file : {b, b + ".gz"}) {
            if (!tool::isFile(file)) continue;
            if (inside(tree, file)) return file;
            outside = true;
        }
    }
    return {};
}

// The file named by a `.so` request on this line, or empty when it is none.
std::string soRequest(std::string_view line) {
    std::size_t at = 0;
    if (at >= line.size() || (line[at] != '.' && line[at] != '\'')) return {};
    ++at;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (line.substr(at, 2) != "so" || at + 2 >= line.size() ||
        (line[at + 2] != ' ' && line[at + 2] != '\t'))
        return {};
    at += 2;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    auto end = line.size();
    while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    return std::string(line.substr(at, end - at));
}

bool expand(const std::string& path, const Tree& tree, int depth, ManSource& out,
            std::string& reason) {
    if (depth > kNestingMax) {
        reason = path + ": .so requests nest more than " + std::to_string(kNestingMax) + " deep";
        return false;
    }
    std::string text;
    if (!readMaybeCompressed(path, text, reason)) {
        reason = path + ": " + reason;
        return false;
    }
    out.files.push_back(path);
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        const bool lastLine = end == std::string::npos;
        if (lastLine) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        const std::string name = soRequest(line);
        if (name.empty()) {
            out.text.append(line);
            out.text += '\n';
        } else {
            bool outside = false;
            const std::string file = includedFile(name, tree, path, outside);
            if (!file.empty()) {
                if (!expand(file, tree, depth + 1, out, reason)) return false;
            } else if (outside) {
                out.refused.push_back(name);
            } else {
                reason = path + ": the page it includes, " + name + ", is not installed";
                return false;
            }
            if (out.text.size() > kSourceMax) {
                reason = path + ": larger than " + std::to_string(kSourceMax >> 20) +
                         " MB with its inclusions";
                return false;
            }
        }
        at = end + 1;
    }
    return true;
}

}  // namespace

bool readManSource(const std::string& path, const std::string& root, ManSource& out,
                   std::string& reason) {
    out = {};
    return expand(path, {root, realPath(root)}, 0, out, reason);
}

}  // namespace lv::import::man

#include "tools/import/man/internal/ManFormatter.h"

#include <unistd.h>

#include <algorithm>

#include "tools/common/Utf8.h"
#include "tools/import/common/ImportLimits.h"
#include "tools/import/man/internal/FilterProcess.h"

namespace lv::import::man {
namespace {

// A page that takes longer is taken to loop.
constexpr int kFormatTimeoutMs = 120'000;

// Requests that read a file. Every file a page's `.so` may include is already
// in its place (ManSource), so groff reads none by itself: not through `.do
// so`, `.nx`, or a request named by a string. It still loads its macro files.
// A line may break after a slash or "|", so that a URL, a path or a list of
// choices wider than the room left on a line is broken where it reads best,
// not left running past the card. groff breaks there only between characters
// with a hyphenation code (letters): digits and brackets get one, which
// nothing else reads while hyphenation is off. An option with its value
// (`--name=VALUE`) stays whole as man's synopses want it (ManDocument cuts
// one that no line holds).
constexpr std::string_view kGroffPrologue =
    ".rm so nx cf trf\n.cflags 4 /|\n"
    ".hcode 0 x 1 x 2 x 3 x 4 x 5 x 6 x 7 x 8 x 9 x ( x ) x [ x ] x { x } x < x > x\n";

std::string findProgram(std::string_view path, const std::string& name) {
    std::size_t at = 0;
    while (at <= path.size()) {
        auto colon = path.find(':', at);
        if (colon == std::string_view::npos) colon = path.size();
        std::string dir(path.substr(at, colon - at));
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + '/' + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        at = colon + 1;
    }
    return {};
}

// The preprocessors a page asks for on its first line ('\" te: tbl and eqn),
// as groff options; tbl always, since many pages use tables without saying so.
std::vector<std::string> preprocessors(const std::string& source) {
    std::vector<std::string> out = {"-t"};
    if (!source.starts_with("'\\\" ") && !source.starts_with(".\\\" ")) return out;
    const auto end = source.find('\n');
    for (std::size_t i = 4; i < std::min(end, source.size()); ++i) {
        if (source[i] == 'e') out.push_back("-e");
        if (source[i] == 'p') out.push_back("-p");
        if (source[i] == ' ') break;
    }
    return out;
}

// The length of the UTF-8 character at pos (1 for a malformed byte).
std::size_t charLength(std::string_view s, std::size_t pos) {
    const auto c = tool::utf8Decode(s, pos);
    return c.length ? c.length : 1;
}

// Removes an ESC [ ... final-byte sequence at pos; its length, 0 if none.
std::size_t csiLength(std::string_view s, std::size_t pos) {
    if (pos + 1 >= s.size() || s[pos] != '\x1b' || s[pos + 1] != '[') return 0;
    std::size_t i = pos + 2;
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 &&
           static_cast<unsigned char>(s[i]) < 0x40)
        ++i;
    return i < s.size() ? i + 1 - pos : s.size() - pos;
}

std::string plainLine(std::string_view raw) {
    std::string out;
    std::size_t lastChar = std::string::npos;  // where the last character of out begins
    for (std::size_t i = 0; i < raw.size();) {
        if (const std::size_t csi = csiLength(raw, i)) {
            i += csi;
            continue;
        }
        if (raw[i] == '\b') {
            // The next character is struck over the last one: keep the one
            // that is not an underscore, else the later.
            ++i;
            if (lastChar == std::string::npos || i >= raw.size()) continue;
            const std::size_t len = charLength(raw, i);
            const std::string_view next = raw.substr(i, len);
            if (next != "_") {
                out.resize(lastChar);
                out.append(next);
            }
            i += len;
            continue;
        }
        if (raw[i] == '\r' || raw[i] == '\x1b') {
            ++i;
            continue;
        }
        const std::size_t len = charLength(raw, i);
        lastChar = out.size();
        out.append(raw.substr(i, len));
        i += len;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

bool findManFormatter(std::string_view path, ManFormatter& out, std::string& reason) {
    if (auto groff = findProgram(path, "groff"); !groff.empty()) {
        out = {ManFormatter::Kind::groff, groff};
        return true;
    }
    if (auto mandoc = findProgram(path, "mandoc"); !mandoc.empty()) {
        out = {ManFormatter::Kind::mandoc, mandoc};
        return true;
    }
    reason = "no formatter for manual pages: neither groff nor mandoc is installed "
             "(Debian packages groff-base or mandoc)";
    return false;
}

std::vector<std::string> formatterCommand(const ManFormatter& f, const std::string& source,
                                          int width) {
    const std::string w = std::to_string(width);
    if (f.kind == ManFormatter::Kind::mandoc) return {f.program, "-Tutf8", "-O", "width=" + w};
    // -mandoc reads both man and mdoc pages; -k with -K utf-8 reads UTF-8 text;
    // continuous rendering (cR) gives one page without breaks; -P-c gives
    // overstrikes rather than colour sequences.
    std::vector<std::string> cmd = {f.program, "-mandoc", "-Tutf8", "-Kutf-8", "-rLL=" + w + "n",
                                    "-rLT=" + w + "n", "-rHY=0", "-rcR=1", "-P-c"};
    for (auto& p : preprocessors(source)) cmd.push_back(std::move(p));
    return cmd;
}

bool formatManPage(const ManFormatter& f, const std::string& source, int width,
                   std::vector<std::string>& lines, std::string& reason) {
    FilterRun run;
    // -rHY=0 is the man macros' switch; the mdoc macros turn hyphenation on
    // again with the request itself, which is therefore taken away.
    const std::string input = f.kind == ManFormatter::Kind::groff
                                  ? ".nh\n.rm hy\n" + std::string(kGroffPrologue) + source
                                  : source;
    if (!runFilter(formatterCommand(f, source, width), {"LC_ALL=C.UTF-8", "GROFF_NO_SGR=1"}, input,
                   kFormatTimeoutMs, run, reason))
        return false;
    // mandoc's status grades the complaints it printed; only a system error
    // (5 and up) means it gave no page.
    const int worst = f.kind == ManFormatter::Kind::mandoc ? 4 : 0;
    if (run.status > worst || run.status < 0 || run.output.empty()) {
        std::string detail = run.errors.substr(0, run.errors.find('\n'));
        if (detail.empty())
            detail = run.status != 0 ? "exit status " + std::to_string(run.status) : "no output";
        reason = f.program + " failed: " + detail;
        return false;
    }
    if (const auto count =
            static_cast<std::size_t>(std::count(run.output.begin(), run.output.end(), '\n'));
        count > kManualLinesMax) {
        reason = f.program + " gave " + std::to_string(count) +
                 " lines: more than a card file holds (" + std::to_string(kManualLinesMax) + ")";
        return false;
    }
    lines = plainManText(run.output);
    return true;
}

std::vector<std::string> plainManText(std::string_view formatted) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < formatted.size()) {
        auto end = formatted.find('\n', at);
        if (end == std::string_view::npos) end = formatted.size();
        lines.push_back(plainLine(formatted.substr(at, end - at)));
        at = end + 1;
    }
    return lines;
}

}  // namespace lv::import::man

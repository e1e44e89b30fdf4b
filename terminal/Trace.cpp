/*
 * Records terminal traffic as text, one line an event, in the form replayTrace reads. open writes
 * the header and sets the start that later times are counted from. The recording methods all go
 * through line, which does nothing while no file is open.
 */
#include "terminal/internal/Trace.h"

#include <cerrno>
#include <cstring>

namespace lv {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string hex(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Without the cast, a byte above 127 could be negative and index outside the digits.
        const auto b = static_cast<unsigned char>(c);
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

}  // namespace

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

bool Trace::open(const std::string& path, const TraceTerminal& terminal, Millis now,
                 std::string& message) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        message = "LV_TRACE: cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // Each line is written whole as it happens: a run that is killed keeps its trace.
    std::setvbuf(f, nullptr, _IOLBF, 0);
    file_ = f;
    start_ = now;
    std::fprintf(file_, "lv-trace 1 term=%.*s tmux=%d utf8=%d escdelay=%lld\n",
                 static_cast<int>(terminal.term.size()), terminal.term.data(),
                 terminal.inTmux ? 1 : 0, terminal.utf8 ? 1 : 0,
                 static_cast<long long>(terminal.escDelay));
    return true;
}

// A code of 0 or more takes precedence over hexOf, and -1 means none. Codes are padded to four
// digits, 0x41 as 0041, because the replay accepts no other length.
void Trace::line(const char* kind, Millis now, std::string_view hexOf, int code) {
    if (!file_) return;
    const auto ms = static_cast<long long>(now - start_);
    if (code >= 0) std::fprintf(file_, "%s %lld %04x\n", kind, ms, static_cast<unsigned>(code));
    else if (hexOf.empty()) std::fprintf(file_, "%s %lld\n", kind, ms);
    else std::fprintf(file_, "%s %lld %s\n", kind, ms, hex(hexOf).c_str());
}

void Trace::input(std::string_view bytes, Millis now) { line("in", now, bytes, -1); }

void Trace::tick(Millis now) { line("tick", now, {}, -1); }

void Trace::key(std::uint16_t code, Millis now) { line("key", now, {}, code); }

// An empty write is skipped: its line would lack the value that the replay requires.
void Trace::output(std::string_view bytes, Millis now) {
    if (!bytes.empty()) line("out", now, bytes, -1);
}

}  // namespace lv

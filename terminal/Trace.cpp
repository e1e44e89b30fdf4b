#include "terminal/Trace.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "terminal/KeyTable.h"

namespace lv {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string hex(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unhex(const std::string& text, std::string& bytes) {
    if (text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi << 4 | lo);
    }
    return true;
}

// "name=value" from the header, or empty.
std::string headerField(const std::string& header, const std::string& name) {
    std::istringstream words(header);
    std::string word;
    while (words >> word) {
        if (word.starts_with(name + "=")) return word.substr(name.size() + 1);
    }
    return {};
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

void Trace::output(std::string_view bytes, Millis now) {
    if (!bytes.empty()) line("out", now, bytes, -1);
}

TraceReplay replayTrace(std::istream& in) {
    TraceReplay r;
    std::string header;
    if (!std::getline(in, header) || !header.starts_with("lv-trace 1 ")) {
        r.error = "line 1: not an lv trace";
        return r;
    }
    const bool inTmux = headerField(header, "tmux") == "1";
    const std::string escDelayText = headerField(header, "escdelay");
    KeyDecoder::Millis escDelay = KeyDecoder::kEscDelay;   // kept when the field is not a number
    std::from_chars(escDelayText.data(), escDelayText.data() + escDelayText.size(), escDelay);
    KeyDecoder decoder(keyVariantFor(headerField(header, "term"), inTmux),
                       headerField(header, "utf8") == "1", escDelay);
    std::string text;
    for (int number = 2; std::getline(in, text); ++number) {
        std::istringstream fields(text);
        std::string kind;
        KeyDecoder::Millis ms = 0;
        bool ok = static_cast<bool>(fields >> kind >> ms);
        std::string value;
        if (ok && kind != "tick") ok = static_cast<bool>(fields >> value);
        std::string bytes;
        if (ok && kind == "in") {
            ok = unhex(value, bytes);
            if (ok) decoder.feed(bytes, ms);
        } else if (ok && kind == "tick") {
            decoder.tick(ms);
        } else if (ok && kind == "key") {
            std::string code;
            ok = value.size() == 4 && unhex(value, code);
            if (ok) {
                r.recorded.push_back(static_cast<std::uint16_t>(
                    static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1])));
            }
        } else if (ok && kind != "out") {
            ok = false;
        }
        if (!ok) {
            r.error = "line " + std::to_string(number) + ": " + text;
            return r;
        }
        while (decoder.hasInput()) {
            const TerminalInput input = decoder.takeInput();
            if (!input.isMouse) r.replayed.push_back(input.key);
        }
    }
    return r;
}

}  // namespace lv

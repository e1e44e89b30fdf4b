#pragma once
// A record of what passed between lv and its terminal, for finding out what a user's
// terminal sends (LV_TRACE=FILE). One line per event; times are milliseconds from the
// start of the trace, bytes are hex:
//
//   lv-trace 1 term=TERM tmux=0|1 utf8=0|1 escdelay=MS
//   in MS HEX      bytes read from the terminal
//   tick MS        the key decoder told the time (how a lone Esc is settled)
//   key MS CODE    a decoded key code, 4 hex digits (scan code, character); mouse
//                  reports have no line of their own, their bytes are in the in line
//   out MS HEX     bytes written to the terminal
//
// The in and tick lines are exactly what the key decoder was given, in order, so a
// replay (terminal/TraceReplay.h) can feed them to a decoder made as the header says
// and compare its keys with the key lines.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "terminal/internal/KeyDecoder.h"

namespace lv {

// What the run's key decoder was made from, recorded in the header.
struct TraceTerminal {
    std::string_view term;
    bool inTmux;
    bool utf8;
    KeyDecoder::Millis escDelay;
};

class Trace {
public:
    using Millis = KeyDecoder::Millis;

    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Creates path (replacing it) and writes the header; times count from now. False,
    // with the reason in message, when it cannot be created. Until then nothing is
    // recorded.
    bool open(const std::string& path, const TraceTerminal& terminal, Millis now,
              std::string& message);

    void input(std::string_view bytes, Millis now);
    void tick(Millis now);
    void key(std::uint16_t code, Millis now);
    void output(std::string_view bytes, Millis now);

private:
    void line(const char* kind, Millis now, std::string_view hexOf, int code);

    std::FILE* file_ = nullptr;
    Millis start_ = 0;
};

}  // namespace lv

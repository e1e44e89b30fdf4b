#pragma once
// Reading back a trace written by Trace (terminal/Trace.h). Kept apart from the
// writer so that lv, which only writes traces, does not carry the stream library.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace lv {

// A trace read back: the keys its key lines record, and the keys a decoder gives for
// its in and tick lines. error names the first line that could not be read (empty when
// every line was read).
struct TraceReplay {
    std::vector<std::uint16_t> recorded;
    std::vector<std::uint16_t> replayed;
    std::string error;
};

TraceReplay replayTrace(std::istream& in);

}  // namespace lv

/*
 * Runs a recorded trace through a fresh KeyDecoder and returns the recorded keys beside the
 * decoded ones. The header supplies the decoder's settings, and the times in the lines stand in
 * for a clock. The first line that cannot be read ends the run, with its number in error and the
 * keys gathered so far kept.
 */
#include "terminal/internal/TraceReplay.h"

#include <charconv>
#include <sstream>

#include "terminal/TerminalProfile.h"
#include "terminal/internal/KeyDecoder.h"

namespace lv {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Appends as it goes, so bytes may hold a part of the text when this returns false.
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
        // The equals sign is part of the match, so a name that merely begins another field's name
        // does not find that field.
        if (word.starts_with(name + "=")) return word.substr(name.size() + 1);
    }
    return {};
}

}  // namespace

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
    KeyDecoder decoder(terminalProfile(headerField(header, "term"), inTmux).keys,
                       headerField(header, "utf8") == "1", escDelay);
    std::string text;
    for (int number = 2; std::getline(in, text); ++number) {
        std::istringstream fields(text);
        std::string kind;
        KeyDecoder::Millis ms = 0;
        bool ok = static_cast<bool>(fields >> kind >> ms);
        std::string value;
        // An out line must have a value too, though nothing is done with it.
        if (ok && kind != "tick") ok = static_cast<bool>(fields >> value);
        std::string bytes;
        if (ok && kind == "in") {
            ok = unhex(value, bytes);
            if (ok) decoder.feed(bytes, ms);
        } else if (ok && kind == "tick") {
            decoder.tick(ms);
        } else if (ok && kind == "key") {
            std::string code;
            // The length test guarantees the two bytes read below: 0141 becomes 0x01 and 0x41,
            // joined as 0x0141. The unsigned casts keep a byte above 127 from spreading its sign.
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
        // Emptied after each line, as one line may yield several inputs. Mouse inputs are taken
        // out but not listed, since replayed holds keys only.
        while (decoder.hasInput()) {
            const TerminalInput input = decoder.takeInput();
            if (!input.isMouse) r.replayed.push_back(input.key);
        }
    }
    return r;
}

}  // namespace lv

#pragma once
// Terminal input to PC key codes (scan code * 256 + character). Pure and
// push-based: bytes and the time they arrived go in, key codes come out, so the
// timing rules are tested with made-up clocks.
//
// A lone Esc is told from the start of a sequence by time: when nothing has
// followed it for the Esc delay it is the Esc key; a key that arrives sooner
// makes it an Alt prefix (ESC x is Alt-X). Only tick settles by time: bytes fed
// continue whatever is pending, however late they are read, because they may
// have waited while the program was busy; the caller ticks when it has waited
// out the timeout and nothing came. Sequences the table does not know are
// consumed whole and give no key.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "pc/PcInput.h"
#include "terminal/KeyKinds.h"

namespace lv {

// A mouse report as the terminal sent it: terminal cells counted from 0.
struct MouseReport {
    MouseEvent::Kind kind = MouseEvent::Kind::press;
    std::uint8_t button = 0;  // press and release: 0 left, 1 middle, 2 right, 3 not told
    std::uint8_t mods = 0;    // KeyMod bits
    int col = 0;
    int row = 0;
    bool operator==(const MouseReport&) const = default;
};

// A key code, or a mouse report (then key is 0).
struct TerminalInput {
    std::uint16_t key = 0;
    bool isMouse = false;
    MouseReport mouse;
};

class KeyDecoder {
public:
    using Millis = std::int64_t;
    static constexpr Millis kEscDelay = kEscDelayMs;
    static constexpr Millis kEscDelayMax = kEscDelayMaxMs;
    // Longest run of parameter bytes taken as a key sequence; longer runs are skipped.
    static constexpr std::size_t kMaxSequence = 32;

    // utf8: input is UTF-8 (other characters become their code page 437 byte);
    // otherwise a byte from 80h up is an 8-bit meta key (Alt + the byte less 80h).
    // escDelay: the Esc delay in ms, from 0 to kEscDelayMax.
    explicit KeyDecoder(KeyVariant variant = kvXterm, bool utf8 = true,
                        Millis escDelay = kEscDelay);

    // Bytes read from the terminal at time now (milliseconds, any steady origin).
    void feed(std::string_view bytes, Millis now);
    // Time passes: settles what has waited the Esc delay.
    void tick(Millis now);
    // Milliseconds from now until tick has something to settle; -1 when nothing waits.
    Millis timeout(Millis now) const;

    bool hasInput() const { return !inputs_.empty(); }
    // The next key or mouse report; key 0 and no mouse when there is none.
    TerminalInput takeInput();

private:
    enum class Kind : std::uint8_t { none, named, ascii, cp437, mouse };
    struct Event {
        Kind kind = Kind::none;
        std::uint8_t value = 0;
        std::uint8_t mods = 0;
        MouseReport mouse{};
    };

    // What the bytes at the front of the input make: either more bytes are needed (the
    // bytes wait), or the first `used` bytes are read as `event` (of kind none: taken,
    // and no key).
    struct Parsed {
        bool needMore = false;
        std::size_t used = 0;
        Event event;
    };
    static Parsed needMore() { return {true, 0, {}}; }
    static Parsed read(std::size_t used, Event event) { return {false, used, event}; }

    void drain(bool settle);
    Parsed parse(const std::uint8_t* p, std::size_t n, bool settle, bool allowPrefix);
    Parsed parseSequence(const std::uint8_t* p, std::size_t n, bool settle);
    Parsed parseUtf8(const std::uint8_t* p, std::size_t n, bool settle) const;
    Event lookup(SeqIntro intro, std::string_view params, char final) const;
    static Event mouseSgr(std::string_view params, char final);
    static Event mouseFrom(unsigned code, unsigned col, unsigned row, bool released);
    static std::uint16_t codeOf(const Event& ev);

    KeyVariant variant_;
    bool utf8_;
    Millis escDelay_;
    std::string pending_;
    Millis last_ = 0;
    bool skipping_ = false;  // inside an overlong sequence, until its final byte
    std::deque<TerminalInput> inputs_;
};

}  // namespace lv

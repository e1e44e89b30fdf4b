/*
 * Turns the raw bytes a terminal sends into key codes and mouse reports. feed appends bytes to
 * pending_, and drain cuts them into events with parse, maps key events through codeOf and queues
 * the results for takeInput. Bytes that may be the start of something longer stay in pending_
 * until more arrive or until tick finds the delay over and settles them as they stand. The caller
 * therefore has to call tick once the time given by timeout has passed, with the same clock as for
 * feed.
 */
#include "terminal/internal/KeyDecoder.h"

#include <algorithm>

#include "base/Cp437.h"
#include "terminal/internal/KeyTable.h"

namespace lv {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// The byte classes of a control sequence: parameters (digits, ':', ';' and '<' to '?'),
// intermediates (space to '/') and the final byte that ends it ('@' to '~').
bool paramByte(std::uint8_t c) { return c >= 0x30 && c <= 0x3F; }
bool intermediateByte(std::uint8_t c) { return c >= 0x20 && c <= 0x2F; }
bool finalByte(std::uint8_t c) { return c >= 0x40 && c <= 0x7E; }

std::uint16_t asciiCode(std::uint8_t b) {
    switch (b) {
    case 0x08:                  // Backspace is 08h on some terminals, 7Fh on others
    case 0x7F: return kKeyBackspace;
    case 0x09: return kKeyTab;
    case 0x0D: return kKeyEnter;
    case 0x1B: return kKeyEsc;
    default: break;
    }
    // A control character is Ctrl with the key of its character: 00h Ctrl-@, 01h Ctrl-A.
    if (b < 0x20) return keyCode(asciiScan(static_cast<char>(b ^ 0x40)), b);
    if (b < 0x7F) return asciiKey(static_cast<char>(b));
    return 0;
}

std::uint16_t altAsciiCode(std::uint8_t b) {
    switch (b) {
    case 0x08:
    case 0x7F: return keyCode(kScanBackspace);
    case 0x09: return kKeyAltTab;
    case 0x0D: return keyCode(kScanEnter);
    case 0x1B: return keyCode(kScanEsc);
    case 0x20: return kKeySpace;
    default: break;
    }
    // Other control characters have no code with Alt; the 0 makes drain drop the key.
    if (b < 0x20 || b > 0x7E) return 0;
    return keyCode(altScan(asciiScan(static_cast<char>(b))));
}

// The parameter is 1 plus a bit sum, so 6 gives bits 5, Shift and Ctrl; 0 (absent) and 1 mean no
// modifier.
std::uint8_t modsFromParam(unsigned m) {
    if (m < 2) return 0;
    const unsigned bits = m - 1;
    std::uint8_t mods = 0;
    if (bits & 1) mods |= kmShift;
    if (bits & (2 | 8)) mods |= kmAlt;   // Meta counts as Alt
    if (bits & 4) mods |= kmCtrl;
    return mods;
}

}  // namespace

KeyDecoder::KeyDecoder(KeyVariant variant, bool utf8, Millis escDelay)
    : variant_(variant), utf8_(utf8), escDelay_(std::clamp<Millis>(escDelay, 0, kEscDelayMax)) {}

void KeyDecoder::feed(std::string_view bytes, Millis now) {
    if (bytes.empty()) return;
    pending_.append(bytes);
    // The delay counts from the latest bytes, not from the ESC, so a sequence arriving in pieces
    // gets the full wait after each piece.
    last_ = now;
    drain(false);
}

void KeyDecoder::tick(Millis now) {
    if (!pending_.empty() && now - last_ >= escDelay_) drain(true);
}

// -1 when nothing is pending and no tick is needed. With a delay of 100 and bytes last fed at
// 1000, 70 is left at 1030, and 0 from 1100 on, when tick settles them.
KeyDecoder::Millis KeyDecoder::timeout(Millis now) const {
    if (pending_.empty()) return -1;
    return std::max<Millis>(0, last_ + escDelay_ - now);
}

TerminalInput KeyDecoder::takeInput() {
    if (inputs_.empty()) return {};
    const TerminalInput in = inputs_.front();
    inputs_.pop_front();
    return in;
}

void KeyDecoder::drain(bool settle) {
    std::size_t at = 0;
    while (at < pending_.size()) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(pending_.data()) + at;
        const std::size_t n = pending_.size() - at;
        // The rest of an overlong sequence is dropped up to and including its final byte, over
        // several feeds if need be. Any other byte ends the skipping and is read as a key of its
        // own.
        if (skipping_) {
            if (paramByte(*p) || intermediateByte(*p)) {
                ++at;
                continue;
            }
            skipping_ = false;
            if (finalByte(*p)) {
                ++at;
                continue;
            }
        }
        const Parsed key = parse(p, n, settle, true);
        // The bytes from here on stay pending and are parsed again from their start when more
        // come.
        if (key.needMore) break;
        at += key.used;
        if (key.event.kind == Kind::mouse) {
            inputs_.push_back(TerminalInput{0, true, key.event.mouse});
        } else if (const std::uint16_t code = codeOf(key.event)) {
            inputs_.push_back(TerminalInput{code, false, {}});
        }
    }
    // Consumed bytes are removed only here, since p points into pending_ during the loop.
    pending_.erase(0, at);
}

// One key from the front of p. With settle nothing more will come and every byte is
// decided.
KeyDecoder::Parsed KeyDecoder::parse(const std::uint8_t* p, std::size_t n, bool settle,
                                     bool allowPrefix) {
    const std::uint8_t b = p[0];
    if (b == kEsc) {
        // A lone ESC is the Esc key only once the delay is over; until then it may begin a
        // sequence or an Alt key.
        if (n == 1) return settle ? read(1, {Kind::ascii, kEsc, 0}) : needMore();
        const std::uint8_t b2 = p[1];
        if (b2 == '[' || b2 == 'O') return parseSequence(p, n, settle);
        // The key after the ESC, with Alt.
        auto alt = [](Parsed key) {
            // An incomplete key is passed on unchanged, so the ESC before it stays pending too.
            if (key.needMore) return key;
            key.event.mods |= kmAlt;
            return read(key.used + 1, key.event);
        };
        if (b2 == kEsc) {
            // Only one ESC acts as a prefix, which bounds the recursion: of three in a row, the
            // first two give Alt-Esc and the third starts afresh.
            if (!allowPrefix) return read(1, {Kind::ascii, kEsc, 0});
            // ESC before any key, even a sequence, is Alt (rxvt's Alt-Up is ESC ESC [ A).
            return alt(parse(p + 1, n - 1, settle, false));
        }
        if (b2 < 0x80 || !utf8_) {
            return read(2, {Kind::ascii, static_cast<std::uint8_t>(b2 & 0x7F), kmAlt});
        }
        return alt(parseUtf8(p + 1, n - 1, settle));
    }
    if (b < 0x80) return read(1, {Kind::ascii, b, 0});
    // Without UTF-8 a set top bit means Alt: E1h is Alt-a.
    if (!utf8_) return read(1, {Kind::ascii, static_cast<std::uint8_t>(b & 0x7F), kmAlt});
    return parseUtf8(p, n, settle);
}

KeyDecoder::Parsed KeyDecoder::parseSequence(const std::uint8_t* p, std::size_t n, bool settle) {
    const bool csi = p[1] == '[';
    if (csi && n >= 3 && p[2] == '[') {   // ESC [ [ A: the Linux console's F1
        if (n < 4) return settle ? read(n, {}) : needMore();
        if (!finalByte(p[3])) return read(3, {});
        return read(4, lookup(SeqIntro::csiBra, {}, static_cast<char>(p[3])));
    }
    if (csi && n >= 3 && p[2] == 'M') {   // ESC [ M and three bytes: the older mouse report
        if (n < 6) return settle ? read(n, {}) : needMore();
        // Each byte is 32 more than its value; columns and rows count from 1.
        const auto value = [](std::uint8_t b) { return b >= 32 ? unsigned{b} - 32u : 0u; };
        // Button 3 is a release, of a button it does not tell.
        const unsigned code = value(p[3]);
        // A space and two '!' give code 0 at column 1, row 1: button 0 pressed in the top left
        // cell. A byte below 32 counts as 0, which mouseFrom refuses as a position.
        return read(6, mouseFrom(code, value(p[4]), value(p[5]), (code & 3) == 3 && !(code & 0x40)));
    }
    bool intermediates = false;
    for (std::size_t i = 2; i < n; ++i) {
        const std::uint8_t c = p[i];
        // rxvt ends Shift-modified keys with '$' (CSI 2$ is Shift-Ins).
        const bool plainNumber =
            std::all_of(p + 2, p + i, [](std::uint8_t d) { return d >= '0' && d <= '9'; });
        // '$' is an intermediate byte by its class, so it ends a sequence only straight after
        // plain digits; in ESC [ ? 1 ; 2 $ y it does not, and the sequence runs on to the y.
        if (finalByte(c) || (csi && c == '$' && !intermediates && plainNumber)) {
            const std::string_view params(reinterpret_cast<const char*>(p + 2), i - 2);
            if (csi && !intermediates && !params.empty() && params[0] == '<' &&
                (c == 'M' || c == 'm')) {
                return read(i + 1, mouseSgr(params.substr(1), static_cast<char>(c)));
            }
            // No key in the table has intermediates, so such a sequence is used up without an
            // event.
            return read(i + 1, intermediates ? Event{}
                                             : lookup(csi ? SeqIntro::csi : SeqIntro::ss3,
                                                      params, static_cast<char>(c)));
        }
        if (paramByte(c) || (csi && intermediateByte(c))) {
            intermediates = intermediates || intermediateByte(c);
            // Caps what can pile up in pending_ when no final byte comes; drain skips the
            // remainder.
            if (i - 2 >= kMaxSequence) {
                skipping_ = true;
                return read(i + 1, {});
            }
            continue;
        }
        // A control byte cuts the sequence short; the byte is read on its own.
        return read(i, {});
    }
    if (!settle) return needMore();
    // Nothing followed: ESC [ and ESC O alone were Alt-[ and Alt-O.
    return read(n, n == 2 ? Event{Kind::ascii, p[1], kmAlt} : Event{});
}

KeyDecoder::Parsed KeyDecoder::parseUtf8(const std::uint8_t* p, std::size_t n,
                                         bool settle) const {
    const std::uint8_t b = p[0];
    const Event meta{Kind::ascii, static_cast<std::uint8_t>(b & 0x7F), kmAlt};
    std::size_t len = 0;
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b >= 0xE0 && b <= 0xEF) len = 3;
    else if (b >= 0xF0 && b <= 0xF4) len = 4;
    if (len == 0) return read(1, meta);   // not a UTF-8 lead byte: an 8-bit meta key
    // The mask keeps the lead byte's payload bits: five for length 2, four for 3, three for 4. C3h
    // A9h gives 3, then 3 * 64 + 29h = E9h.
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        // Only the lead byte is used up as a meta key; the bytes after it are parsed on their own.
        if (k >= n) return settle ? read(1, meta) : needMore();
        if ((p[k] & 0xC0) != 0x80) return read(1, meta);
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Well-formed in length but not a valid character: all its bytes go, without an event.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return read(len, {});
    const int ch = unicodeToCp437(cp);
    if (ch < 0x80) return read(len, {});
    return read(len, {Kind::cp437, static_cast<std::uint8_t>(ch), 0});
}

KeyDecoder::Event KeyDecoder::lookup(SeqIntro intro, std::string_view params, char final) const {
    if (!params.empty() && params[0] >= '<' && params[0] <= '?') return {};   // private
    unsigned fields[2] = {0, 0};
    std::size_t count = 0;
    bool inSub = false;
    for (char c : params) {
        if (c == ';') {
            // Two numbers are enough, and stopping here keeps count a valid index into fields.
            if (++count >= 2) break;
            inSub = false;
        } else if (c == ':') {
            // Sub-parameters are passed over up to the next ';', so 1;5:3 reads as 1 and 5.
            inSub = true;
        } else if (!inSub && c >= '0' && c <= '9') {
            fields[count] = std::min(fields[count] * 10 + static_cast<unsigned>(c - '0'), 65535u);
        }
    }
    unsigned first = fields[0];
    unsigned modParam = fields[1];
    // A single number after ESC O is the modifier: ESC O 2 P is Shift-F1.
    if (intro == SeqIntro::ss3 && !params.empty() && count == 0) {   // ESC O 2 P
        modParam = first;
        first = 0;
    }
    std::uint8_t mods = modsFromParam(modParam);
    // rxvt marks modifiers in the final byte: $ Shift, ^ Ctrl, @ Ctrl+Shift.
    if (intro == SeqIntro::csi && first != 0) {
        if (final == '$') mods |= kmShift;
        else if (final == '^') mods |= kmCtrl;
        else if (final == '@') mods |= kmCtrl | kmShift;
        // The table lists these keys under '~' only: ESC [ 7 ^ is looked up as 7~ with Ctrl,
        // Ctrl-Home.
        if (final == '$' || final == '^' || final == '@') final = '~';
    }
    for (std::size_t i = 0; i < kKeySequenceCount; ++i) {
        const KeySequence& s = kKeySequences[i];
        if (s.intro != intro || s.final != final || !(s.variants & variant_)) continue;
        // A first number of 1 also matches entries without one, as it only holds the place before
        // the modifier: ESC [ 1 ; 5 A is Ctrl-Up.
        if (s.param != first && !(s.param == 0 && first == 1)) continue;
        return {Kind::named, static_cast<std::uint8_t>(s.key),
                static_cast<std::uint8_t>(s.mods | mods)};
    }
    return {};
}

KeyDecoder::Event KeyDecoder::mouseSgr(std::string_view params, char final) {
    unsigned fields[3] = {0, 0, 0};
    std::size_t count = 0;
    for (char c : params) {
        if (c == ';') {
            // Refuses a fourth number before it could be stored past the end of fields.
            if (++count >= 3) return {};
        } else if (c >= '0' && c <= '9') {
            fields[count] = std::min(fields[count] * 10 + static_cast<unsigned>(c - '0'), 65535u);
        } else {
            return {};
        }
    }
    // Exactly three numbers are needed: 0;10;5 with M is button 0 pressed at column 9, row 4,
    // counted from 0.
    if (count != 2) return {};
    return mouseFrom(fields[0], fields[1], fields[2], final == 'm');
}

// The button code's bits: 0-1 the button, 2 Shift, 3 Meta, 4 Ctrl, 5 motion,
// 6 the wheel (button 0 up, 1 down, 2 and 3 sideways), 7 buttons beyond the wheel.
KeyDecoder::Event KeyDecoder::mouseFrom(unsigned code, unsigned col, unsigned row, bool released) {
    // Positions count from 1, so a 0 is no valid cell and would become -1 below. Motion and the
    // extra buttons give no event.
    if (col == 0 || row == 0 || (code & (0x20 | 0x80))) return {};
    Event ev{Kind::mouse, 0, 0, {}};
    MouseReport& m = ev.mouse;
    if (code & 4) m.mods |= kmShift;
    if (code & 8) m.mods |= kmAlt;
    if (code & 16) m.mods |= kmCtrl;
    m.col = static_cast<int>(col) - 1;
    m.row = static_cast<int>(row) - 1;
    const unsigned button = code & 3;
    if (code & 0x40) {
        // The wheel has no release, and sideways turns are ignored.
        if (released || button > 1) return {};
        m.kind = button == 0 ? MouseEvent::Kind::wheelUp : MouseEvent::Kind::wheelDown;
        return ev;
    }
    // Code 3 names no button, so it can only be a release.
    if (button == 3 && !released) return {};
    m.kind = released ? MouseEvent::Kind::release : MouseEvent::Kind::press;
    m.button = static_cast<std::uint8_t>(button);
    return ev;
}

std::uint16_t KeyDecoder::codeOf(const Event& ev) {
    const bool alt = (ev.mods & kmAlt) != 0;
    switch (ev.kind) {
    case Kind::none:
    case Kind::mouse: return 0;
    case Kind::ascii: return alt ? altAsciiCode(ev.value) : asciiCode(ev.value);
    // A code page 437 character has no code with Alt, so the key is dropped.
    case Kind::cp437: return alt ? 0 : ev.value;
    case Kind::named: {
        const NamedKeyCodes& c = namedKeyCodes(static_cast<NamedKey>(ev.value));
        // One modifier decides, Alt before Ctrl before Shift: Ctrl-Shift-Up gives the code of
        // Ctrl-Up.
        if (alt) return c.alt;
        if (ev.mods & kmCtrl) return c.ctrl;
        if (ev.mods & kmShift) return c.shift;
        return c.plain;
    }
    }
    return 0;
}

}  // namespace lv

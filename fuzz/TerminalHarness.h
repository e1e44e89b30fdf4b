#pragma once
// The terminal side on untrusted input: bytes from the terminal through the key
// decoder, a tmux pane's capture into cells, and screen cells through the
// screen writer. What must hold: the
// decoder settles everything once time has passed and waits at most the Esc
// delay; what the writer sends is its own escape sequences and glyphs only,
// never a control byte or sequence that came from a cell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Harness.h"
#include "terminal/internal/KeyDecoder.h"
#include "terminal/internal/PaneCapture.h"
#include "terminal/internal/ScreenWriter.h"

namespace lv::fuzz {

// Empty when bytes are safe to send to a terminal: printable ASCII, UTF-8 of
// code points from A0h (no C1 controls; none at all when not utf8), CR, LF,
// and escape sequences of the forms ESC [ params final, ESC ( B, ESC 7, ESC 8,
// ESC M, ESC D, ESC = and ESC >. Otherwise where and what the first offence is.
inline std::string unsafeTerminalBytes(std::string_view s, bool utf8) {
    const auto at = [](std::size_t i, const char* what) {
        return std::string(what) + " at byte " + std::to_string(i);
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (b == 0x1B) {
            if (i + 1 >= s.size()) return at(i, "ESC at the end");
            const char c = s[i + 1];
            if (c == '[') {
                std::size_t j = i + 2;
                while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) ++j;
                while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j;
                if (j >= s.size() || s[j] < 0x40 || s[j] > 0x7E) return at(i, "unfinished CSI");
                i = j + 1;
            } else if (c == '(' && i + 2 < s.size() && s[i + 2] == 'B') {
                i += 3;
            } else if (c == '7' || c == '8' || c == 'M' || c == 'D' || c == '=' || c == '>') {
                i += 2;
            } else {
                return at(i, "unknown escape sequence");
            }
        } else if (b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F)) {
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            return at(i, "control byte");
        } else if (!utf8) {
            return at(i, "byte above 7Fh on a terminal without UTF-8");
        } else {
            int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
            if (len == 0 || b > 0xF4 || i + len > s.size()) return at(i, "bad UTF-8");
            char32_t cp = b & (0x3F >> (len - 1));
            for (int k = 1; k < len; ++k) {
                const auto cb = static_cast<std::uint8_t>(s[i + k]);
                if ((cb & 0xC0) != 0x80) return at(i, "bad UTF-8");
                cp = cp << 6 | (cb & 0x3F);
            }
            const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return at(i, "bad UTF-8");
            if (cp < 0xA0) return at(i, "C1 control");
            i += len;
        }
    }
    return {};
}

// byte 0: terminal family and UTF-8; then chunks of (length, milliseconds
// since the previous chunk, bytes).
inline std::string runKeys(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    static const KeyVariant variants[] = {kvXterm, kvTmux, kvLinux, kvRxvt, kvPutty, kvAll};
    KeyDecoder dec(variants[(data[0] & 0x7F) % 6], (data[0] & 0x80) == 0);
    KeyDecoder::Millis now = 1000;
    std::size_t i = 1;
    while (i < size) {
        const std::size_t n = data[i] % 24 + 1;
        const KeyDecoder::Millis dt = i + 1 < size ? data[i + 1] % 64 : 0;
        i += 2;
        const std::size_t take = i < size ? std::min(n, size - i) : 0;
        now += dt;
        dec.tick(now);
        dec.feed(std::string_view(reinterpret_cast<const char*>(data) + i, take), now);
        i += take;
        const KeyDecoder::Millis wait = dec.timeout(now);
        if (wait < -1 || wait > KeyDecoder::kEscDelay)
            return "timeout " + std::to_string(wait) + " outside 0 to the Esc delay";
        while (dec.hasInput()) {
            const TerminalInput in = dec.takeInput();
            if (in.isMouse && (in.key != 0 || in.mouse.col < 0 || in.mouse.row < 0))
                return "a mouse report with a key or before the first cell";
            if (!in.isMouse && in.key == 0) return "an input that is neither key nor mouse";
        }
        const TerminalInput none = dec.takeInput();
        if (none.key != 0 || none.isMouse) return "an input after hasInput said none";
    }
    dec.tick(now + 10 * KeyDecoder::kEscDelay);
    if (dec.timeout(now + 10 * KeyDecoder::kEscDelay) != -1)
        return "input still waits long after the last byte";
    while (dec.hasInput()) dec.takeInput();
    return {};
}

// bytes 0-1: the first pane row and column; then what tmux capture-pane printed
// (text and SGR sequences of whatever ran in the pane). The cells it gives are
// the screen as found, which the viewer draws again: that must be safe to send.
inline std::string runPaneCapture(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return {};
    constexpr std::size_t kFrame = kScreenCols * kScreenRows * 2;
    std::vector<std::uint8_t> cells(kFrame + 16, 0xA5);
    const std::string_view capture(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<std::string> rows;
    parsePaneCapture(capture, data[0] % 64, data[1] % 128, cells.data(), &rows);
    for (std::size_t i = kFrame; i < cells.size(); ++i)
        if (cells[i] != 0xA5) return "parsePaneCapture wrote past the 25 rows of 80 cells";
    if (rows.size() != kScreenRows) return "parsePaneCapture gave other than 25 whole rows";
    for (bool utf8 : {true, false}) {
        ScreenWriter w({ColourDepth::sixteen, utf8});
        const std::string sent = w.clear() + w.update(cells.data(), 0, 0);
        const std::string problem = unsafeTerminalBytes(sent, utf8);
        if (!problem.empty()) return "the screen as found: " + problem;
    }
    return {};
}

// byte 0: colours and UTF-8; bytes 1-2: terminal size; then frames of 4000
// cell bytes and a cursor position, each sent as an update (short frames keep
// the cells of the one before; a column of FFh, FEh or FDh first changes the
// size, forgets, or places the screen in a region). Every byte sent must be safe.
inline std::string runScreenWriter(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return {};
    static const ColourDepth depths[] = {ColourDepth::mono, ColourDepth::eight,
                                         ColourDepth::sixteen};
    WriterOptions opt;
    opt.colours = depths[data[0] % 3];
    opt.utf8 = (data[0] & 0x80) == 0;
    ScreenWriter w(opt);
    w.setSize(data[1] % 120 + 1, data[2] % 40 + 1);
    constexpr std::size_t kFrame = kScreenCols * kScreenRows * 2;
    std::vector<std::uint8_t> cells(kFrame, 0x20);
    std::string sent = w.clear();
    for (std::size_t i = 3; i < size;) {
        const std::size_t take = std::min(kFrame, size - i);
        std::copy(data + i, data + i + take, cells.begin());
        i += take;
        const int col = i < size ? data[i] : 0;
        const int row = i + 1 < size ? data[i + 1] : 0;
        i += 2;
        if (col == 0xFF) w.setSize(row % 120 + 1, (row * 7) % 40 + 1);
        if (col == 0xFE) w.forget();
        if (col == 0xFD) {   // a region: where the cursor as found stood, the focus, who owns the rest
            const int cols = row % 120 + 1;
            const int rows = (row * 7) % 40 + 1;
            const FocusArea focus{row % 80, row % 25, 79, 24};
            w.setSize(cols, rows, regionFor(cols, rows, row * 3 % 130, row % 45, focus, w.region()),
                      (row & 1) != 0);
        }
        sent += w.update(cells.data(), col % 90, row % 30);
    }
    sent += w.lines(cells.data(), 0, kScreenRows - 1);
    return unsafeTerminalBytes(sent, opt.utf8);
}

}  // namespace lv::fuzz

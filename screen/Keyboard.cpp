#include "screen/Keyboard.h"

namespace lv {

std::uint16_t keyUpperCase(std::uint16_t code) {
    const auto ch = static_cast<std::uint8_t>(code & 0xFF);
    if (ch >= 'a' && ch <= 'z') return static_cast<std::uint16_t>((code & 0xFF00) | (ch - 'a' + 'A'));
    return code;
}

Input inputWait(std::int16_t upper) {
    PcInput& input = pcInput();
    Input in;
    for (;;) {
        if (input.resizeWaiting()) {
            in.resized = true;
            return in;
        }
        if (input.mouseWaiting(in.mouse)) {
            in.isMouse = true;
            return in;
        }
        std::uint16_t code = 0;
        if (!input.keyWaiting(code)) continue;
        code = input.readKey();
        // Ctrl-Break leaves a code 0 in the buffer; left there it would look
        // like no key at all for ever, so it is taken out and passed over.
        if (code == 0) continue;
        in.key = upper ? keyUpperCase(code) : code;
        return in;
    }
}

std::uint16_t keyWait(std::int16_t upper) {
    for (;;) {
        const Input in = inputWait(upper);
        if (!in.isMouse && !in.resized) return in.key;
    }
}

}  // namespace lv

#include "screen/Keyboard.h"

#include "pc/Pc.h"

namespace lv {

std::uint16_t keyWait(std::int16_t upper) {
    Pc& machine = pc();
    std::uint16_t code = 0;
    for (;;) {
        if (!machine.keyWaiting(code)) continue;
        code = machine.readKey();
        // Ctrl-Break leaves a code 0 in the buffer; left there it would look
        // like no key at all for ever, so it is taken out and passed over.
        if (code != 0) break;
    }
    const auto ch = static_cast<std::uint8_t>(code & 0xFF);
    if (upper && ch >= 'a' && ch <= 'z') code = static_cast<std::uint16_t>((code & 0xFF00) | (ch - 'a' + 'A'));
    return code;
}

}  // namespace lv

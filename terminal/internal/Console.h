#pragma once
// The console of the lv program: teletype output as plain lines (to standard
// error in lv), each written once it ends, every byte but CR, LF, backspace and
// the bell shown as its code page 437 glyph. While the terminal is in
// full-screen mode the text is held, and written once it has left it.

#include <cstdint>
#include <string>

namespace lv {

class Console {
public:
    Console(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}

    void setFd(int fd) { fd_ = fd; }

    // The firmware's teletype: CR, LF, backspace and the bell act, the rest is shown.
    void put(std::uint8_t ch);
    // Every byte as its glyph.
    void putGlyph(std::uint8_t ch);

    // Writes the line begun so far.
    void flush();
    // Before full-screen mode: flushes, and holds what follows.
    void hold();
    // After it: writes the held text.
    void release();

private:
    std::string& text() { return held_ ? later_ : line_; }

    int fd_;
    bool utf8_;
    bool held_ = false;
    std::string line_;   // waiting for the end of its line
    std::string later_;  // written while full-screen: shown after it
};

}  // namespace lv

#pragma once
// A one-line prompt on the bottom row of the card window: a label, the text typed
// after it and the cursor at its end. It is a window of its own (save-under), so
// closing it puts the card back as it was.

#include <cstddef>
#include <cstdint>
#include <string>

namespace lv {

struct Viewer;
struct Window;

// The longest text a prompt takes (a keyword's length).
constexpr std::size_t kPromptTextMax = 79;

struct Prompt {
    Window* win = nullptr;
    const char* label = "";
    const char* hint = "";  // at the end of the line when the text leaves room
    std::string text;       // code page 437 bytes as typed
};

// Opens the prompt line over the last interior row of the card window. False when
// there is no card window or no memory for the prompt's window.
bool promptOpen(Prompt& p, const Viewer& v, const char* label);
void promptClose(Prompt& p);

// Label and text, the end of a long text in view, the cursor after it.
void promptDraw(const Prompt& p);

// Shows message in place of the label and text and waits for a key, which it uses up.
void promptTell(const Prompt& p, const char* message);

enum class PromptEdit : std::uint8_t {
    changed,    // a character typed or rubbed out
    accepted,   // Enter
    cancelled,  // Esc
    unused,     // a key the line does not take (the caller may)
};
// Applies a key (as keyWait gives it without upper-casing) to the text.
PromptEdit promptEdit(Prompt& p, std::uint16_t key);

}  // namespace lv

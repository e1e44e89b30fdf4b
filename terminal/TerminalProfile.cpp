#include "terminal/TerminalProfile.h"

namespace lv {

namespace {

constexpr ColourDepth kMono = ColourDepth::mono;
constexpr ColourDepth kEight = ColourDepth::eight;
constexpr ColourDepth kSixteen = ColourDepth::sixteen;

// A TERM name, or the start of the names of a family, and what it supports.
struct NamedProfile {
    std::string_view name;
    bool whole;   // the name is all of TERM; otherwise a prefix of it
    TerminalProfile profile;
};

// The first entry that names TERM counts, so a longer prefix stands before a
// shorter one ("rxvt-unicode" before "rxvt"). A name matching none: 8 colours, no
// background erase, xterm's keys.
constexpr NamedProfile kProfiles[] = {
    {"", true, {false, kMono, false, kvXterm}},
    {"dumb", true, {false, kMono, false, kvXterm}},
    {"xterm", false, {true, kSixteen, true, kvXterm}},
    {"rxvt-unicode", false, {true, kSixteen, true, kvRxvt}},
    {"urxvt", false, {true, kSixteen, true, kvRxvt}},
    {"rxvt", false, {true, kEight, true, kvRxvt}},
    {"putty", false, {true, kSixteen, true, kvPutty}},
    {"kitty", false, {true, kSixteen, true, kvXterm}},
    {"alacritty", false, {true, kSixteen, true, kvXterm}},
    {"foot", false, {true, kSixteen, true, kvXterm}},
    {"wezterm", false, {true, kSixteen, true, kvXterm}},
    {"konsole", false, {true, kSixteen, true, kvXterm}},
    {"gnome", false, {true, kSixteen, true, kvXterm}},
    {"vte", false, {true, kSixteen, true, kvXterm}},
    {"iterm", false, {true, kSixteen, true, kvXterm}},
    {"st-", false, {true, kSixteen, true, kvXterm}},
    // tmux and GNU screen send the same keys; screen erases in the current
    // background only when set to.
    {"tmux", false, {true, kEight, true, kvTmux}},
    {"screen", false, {true, kEight, false, kvTmux}},
    {"linux", true, {true, kEight, true, kvLinux}},
    {"linux", false, {true, kEight, false, kvLinux}},
    {"vt1", false, {true, kMono, false, kvXterm}},
    {"vt2", false, {true, kMono, false, kvXterm}},
    {"vt3", false, {true, kMono, false, kvXterm}},
    {"vt4", false, {true, kMono, false, kvXterm}},
};

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The colour count a name's own suffix gives, whatever its family: "-mono" and
// "-m" take the colours away, "-256color" and the like give 16.
bool namesMono(std::string_view term) {
    return contains(term, "mono") || (term.size() > 2 && term.ends_with("-m"));
}

bool namesRichColour(std::string_view term) {
    for (std::string_view rich : {"256color", "16color", "direct", "truecolor", "24bit"})
        if (contains(term, rich)) return true;
    return false;
}

}  // namespace

TerminalProfile terminalProfile(std::string_view term, bool inTmux) {
    TerminalProfile p;
    for (const NamedProfile& entry : kProfiles)
        if (entry.whole ? term == entry.name : term.starts_with(entry.name)) {
            p = entry.profile;
            break;
        }
    if (namesMono(term)) p.colours = kMono;
    else if (p.colours != kMono && namesRichColour(term)) p.colours = kSixteen;
    if (inTmux) {
        p.colours = kSixteen;
        p.backgroundErase = true;
        p.keys = kvTmux;
    }
    return p;
}

}  // namespace lv

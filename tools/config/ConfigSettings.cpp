#include "tools/config/internal/ConfigSettings.h"

#include <cstdio>

#include "base/WindowFlags.h"
#include "tools/config/internal/ConfigNames.h"
#include "tools/config/internal/ConfigStart.h"

namespace lv::tool {
namespace {

enum class Kind {
    attr, frameStyle, saveUnder, display, snow, history, screen,
    start, startFlags, startCard, startFile, startKeyword,
};

// mono picks which of the two window sets an entry means and, for attributes, also whether the
// monochrome words are accepted. role is read for Kind::attr alone; the other kinds leave it at 0.
struct Setting {
    std::string_view name;
    Kind kind;
    bool mono = false;
    int role = 0;  // index into the ColourSet
};

constexpr Setting kSettings[] = {
    {"colour.frame", Kind::attr, false, 0},
    {"colour.text", Kind::attr, false, 1},
    {"colour.title", Kind::attr, false, 2},
    {"colour.selected", Kind::attr, false, 3},
    {"colour.link", Kind::attr, false, 4},
    {"colour.extra1", Kind::attr, false, 5},
    {"colour.extra2", Kind::attr, false, 6},
    {"colour.frame-style", Kind::frameStyle, false},
    {"colour.save-under", Kind::saveUnder, false},
    {"mono.frame", Kind::attr, true, 0},
    {"mono.text", Kind::attr, true, 1},
    {"mono.title", Kind::attr, true, 2},
    {"mono.selected", Kind::attr, true, 3},
    {"mono.link", Kind::attr, true, 4},
    {"mono.extra1", Kind::attr, true, 5},
    {"mono.extra2", Kind::attr, true, 6},
    {"mono.frame-style", Kind::frameStyle, true},
    {"mono.save-under", Kind::saveUnder, true},
    {"display", Kind::display},
    {"snow", Kind::snow},
    {"history", Kind::history},
    {"screen", Kind::screen},
    {"start", Kind::start},
    {"start.flags", Kind::startFlags},
    {"start.card", Kind::startCard},
    {"start.file", Kind::startFile},
    {"start.keyword", Kind::startKeyword},
};

constexpr const char* kRoleNotes[kColourSetSize] = {
    "frame", "text", "title", "selected link", "link",
    "further byte, not read", "further byte, not read",
};

// Each prefix ends in its dot, so at most one can match a name and their order does not matter.
// The spelling colour. needs no entry, being the one the table uses.
constexpr std::string_view kColourPrefixes[] = {"color.", "colours.", "colors."};

// color.frame becomes colour.frame before the lookup. name may then view the local string, which
// is fine because the result points into the static table and not into either text. A name must
// match whole and in lower case; nullptr means that it is unknown.
const Setting* findSetting(std::string_view name) {
    std::string spelled;
    for (const auto prefix : kColourPrefixes)
        if (name.substr(0, prefix.size()) == prefix) {
            spelled = "colour.";
            spelled += name.substr(prefix.size());
            name = spelled;
            break;
        }
    for (const auto& s : kSettings)
        if (s.name == name) return &s;
    return nullptr;
}

ConfigColours& coloursOf(ConfigBlock& b, bool mono) { return mono ? b.monoColours : b.colours; }
const ConfigColours& coloursOf(const ConfigBlock& b, bool mono) {
    return mono ? b.monoColours : b.colours;
}
// The flags are packed fields: by value only.
std::uint16_t flagsOf(const ConfigBlock& b, bool mono) {
    return mono ? b.monoWinFlags : b.winFlags;
}
void setFlags(ConfigBlock& b, bool mono, std::uint16_t flags) {
    if (mono) b.monoWinFlags = flags;
    else b.winFlags = flags;
}

std::optional<bool> onOff(std::string_view v) {
    if (v == "on") return true;
    if (v == "off") return false;
    return std::nullopt;
}

std::string hex(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*x", digits, value);
    return buf;
}

bool apply(const Setting& s, ConfigBlock& b, std::string_view v, std::string& error) {
    switch (s.kind) {
    case Kind::attr: {
        const auto attr = attrParse(v, s.mono);
        if (!attr) {
            error = s.mono ? "must be an attribute byte 0x00..0xff, a name such as white-on-black, "
                             "or normal, bright, reverse or underline"
                           : "must be an attribute byte 0x00..0xff or a name such as white-on-blue";
            return false;
        }
        coloursOf(b, s.mono)[static_cast<std::size_t>(s.role)] = *attr;
        return true;
    }
    case Kind::frameStyle: {
        const auto style = frameStyleParse(v);
        if (!style) {
            error = "must be none, single, double, blank, plain or a number 0..15";
            return false;
        }
        const std::uint16_t flags = flagsOf(b, s.mono);
        setFlags(b, s.mono, static_cast<std::uint16_t>((flags & ~kFrameStyleMask) | *style));
        return true;
    }
    case Kind::saveUnder: {
        const auto on = onOff(v);
        if (!on) {
            error = "must be on or off";
            return false;
        }
        const std::uint16_t flags = flagsOf(b, s.mono);
        setFlags(b, s.mono,
                 static_cast<std::uint16_t>(*on ? flags | kSaveUnder : flags & ~kSaveUnder));
        return true;
    }
    case Kind::display:
        if (v == "auto") b.displaySelect = kDisplayAuto;
        else if (v == "mono") b.displaySelect = kDisplayMono;
        else if (v == "colour" || v == "color") b.displaySelect = kDisplayColour;
        else {
            error = "must be auto, mono or colour";
            return false;
        }
        return true;
    case Kind::snow: {
        const auto on = onOff(v);
        if (!on) {
            error = "must be on or off";
            return false;
        }
        b.snow = *on ? 1 : 0;
        return true;
    }
    case Kind::history: {
        const auto n = configNumber(v);
        if (!n || *n < kHistoryMin || *n > kHistoryMax) {
            error = "the history size must be a number from 2 to 1500";
            return false;
        }
        b.historySize = static_cast<std::int16_t>(*n);
        return true;
    }
    case Kind::screen:
        if (v == "auto") b.screen = kScreenAuto;
        else if (v == "80x25") b.screen = kScreenClassic;
        else if (v == "terminal") b.screen = kScreenTerminal;
        else {
            error = "must be auto, 80x25 or terminal";
            return false;
        }
        return true;
    case Kind::start:
        return startApply(b.start, v, error);
    case Kind::startFlags:
        return startFlagsApply(b.start, v, error);
    case Kind::startCard:
        return startCardApply(b.start, v, error);
    case Kind::startFile:
        return startTextApply(b.start.file, sizeof b.start.file, v, "a card file name", error);
    case Kind::startKeyword:
        return startTextApply(b.start.keyword, sizeof b.start.keyword, v, "a keyword", error);
    }
    return false;
}

ConfigLine line(const Setting& s, const ConfigBlock& b) {
    std::string value;
    std::string note;
    switch (s.kind) {
    case Kind::attr: {
        const std::uint8_t attr = coloursOf(b, s.mono)[static_cast<std::size_t>(s.role)];
        value = hex(attr, 2);
        note = std::string(kRoleNotes[s.role]) + ": " + attrName(attr, s.mono);
        break;
    }
    case Kind::frameStyle: {
        const std::uint16_t flags = flagsOf(b, s.mono);
        value = frameStyleName(static_cast<std::uint8_t>(flags & kFrameStyleMask));
        note = "window flags " + hex(flags, 4);
        break;
    }
    case Kind::saveUnder:
        value = (flagsOf(b, s.mono) & kSaveUnder) ? "on" : "off";
        break;
    case Kind::display: {
        const std::int16_t d = b.displaySelect;
        if (d == kDisplayMono) {
            value = "mono";
            note = "always the mono settings";
        } else if (d == kDisplayColour) {
            value = "colour";
            note = "always the colour settings";
        } else {
            value = "auto";
            note = "mono settings on a monochrome display, else colour";
            if (d != kDisplayAuto) note += " (stored " + std::to_string(d) + ")";
        }
        break;
    }
    case Kind::snow: {
        const std::uint16_t snow = b.snow;
        value = (snow & 0xFF) ? "on" : "off";
        if (snow > 1) note = "stored " + hex(snow, 4);
        break;
    }
    case Kind::history: {
        const std::int16_t h = b.historySize;
        value = std::to_string(h);
        // The ring always leaves one slot free.
        const long slots = h < kHistoryMin || h > kHistoryMax ? kHistoryDefault : h;
        note = "the last " + std::to_string(slots - 1) + " positions are kept";
        if (slots != h) note = "outside 2..1500: the viewer takes 25 slots, keeping 24 positions";
        break;
    }
    case Kind::screen: {
        const std::uint8_t mode = b.screen;
        if (mode == kScreenClassic) {
            value = "80x25";
            note = "always the 80 x 25 screen";
        } else if (mode == kScreenTerminal) {
            value = "terminal";
            note = "always the terminal's size, every card window as large";
        } else {
            value = "auto";
            note = "the terminal's size for imported files, else 80 x 25";
            if (mode != kScreenAuto) note += " (stored " + std::to_string(mode) + ")";
        }
        break;
    }
    case Kind::start:
        break;
    case Kind::startFlags:
        value = hex(b.start.flags, 4);
        note = startFlagsNote(b.start.flags);
        break;
    case Kind::startCard:
        value = startCardName(b.start.card);
        note = startCardNote(b.start.card);
        break;
    case Kind::startFile:
        value = startTextShow(b.start.file, sizeof b.start.file, note);
        if (note.empty()) note = "card file when the command line names none";
        break;
    case Kind::startKeyword:
        value = startTextShow(b.start.keyword, sizeof b.start.keyword, note);
        break;
    }
    return {std::string(s.name) + "=" + value, note};
}

}  // namespace

bool configApply(ConfigBlock& block, std::string_view setting, std::string& error) {
    // The first '=' ends the name, so a value may itself contain one: start.file=a=b stores a=b.
    const auto eq = setting.find('=');
    if (eq == std::string_view::npos) {
        error = "a setting is written NAME=VALUE (see lvtool config --help)";
        return false;
    }
    const Setting* s = findSetting(setting.substr(0, eq));
    if (!s) {
        error = "unknown setting '" + std::string(setting.substr(0, eq)) +
                "' (see lvtool config --help)";
        return false;
    }
    // Applied to a copy, so that a refused value leaves no part of it behind.
    ConfigBlock changed = block;
    if (!apply(*s, changed, setting.substr(eq + 1), error)) return false;
    block = changed;
    return true;
}

// start= is skipped because it sets several fields at once and has no stored value of its own;
// line gives it an empty one.
std::vector<ConfigLine> configLines(const ConfigBlock& block) {
    std::vector<ConfigLine> lines;
    for (const auto& s : kSettings)
        if (s.kind != Kind::start) lines.push_back(line(s, block));
    return lines;
}

}  // namespace lv::tool

/*
 * Gathers what the environment variables say about the terminal into one TerminalEnv.
 * fromEnvironment does the reading and turns unset variables into empty strings; localeIsUtf8 and
 * escDelayFrom work only on the strings passed to them.
 */
#include "terminal/TerminalEnv.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace lv {

namespace {

const char* envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* name = "";
    for (const char* v : {lcAll, lcCtype, lang})
        if (v && *v) {
            // The first non-empty value decides alone: LC_ALL "C" gives false even when LANG names
            // UTF-8.
            name = v;
            break;
        }
    std::string lower;
    for (const char* p = name; *p; ++p)
        lower += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

TerminalEnv TerminalEnv::fromEnvironment() {
    TerminalEnv env;
    env.term = envOr("TERM");
    env.noColor = *envOr("NO_COLOR") != '\0';
    env.utf8 = localeIsUtf8(envOr("LC_ALL"), envOr("LC_CTYPE"), envOr("LANG"));
    const std::string_view tmux = envOr("TMUX");
    env.inTmux = !tmux.empty();
    // Without a comma find returns npos, and substr keeps the whole value.
    env.tmuxSocket = tmux.substr(0, tmux.find(','));
    // A pane's own programs have TMUX_PANE; a popup has none, and its key
    // binding names the pane it was opened over in LV_TMUX_PANE.
    env.tmuxPane = envOr("TMUX_PANE");
    // Must come before the fallback below, or a popup would count as a pane.
    env.inPane = !env.tmuxPane.empty();
    if (env.tmuxPane.empty()) env.tmuxPane = envOr("LV_TMUX_PANE");
    env.escDelay = escDelayFrom(envOr("LV_ESCDELAY"));
    return env;
}

std::int64_t escDelayFrom(const char* value) {
    const std::string_view text = value ? value : "";
    std::int64_t ms = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // Comparing end with the text's end rejects trailing characters, as in "50ms"; ec catches
    // overflow.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || ms < 0 ||
        ms > kEscDelayMaxMs)
        return kEscDelayMs;
    return ms;
}

}  // namespace lv

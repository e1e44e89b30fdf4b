#include "tools/config/ConfigTool.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "setup/ConfigBlock.h"
#include "tools/common/FileIo.h"
#include "tools/common/FileLock.h"
#include "tools/common/MessageText.h"
#include "tools/common/TempFile.h"
#include "tools/config/internal/ConfigFile.h"
#include "tools/config/internal/ConfigSettings.h"

namespace lv::tool {
namespace {

// Exit statuses: kRefused when the file or a setting is turned down, kUsageError when the command
// line itself makes no sense.
constexpr int kRefused = 1;
constexpr int kUsageError = 2;
constexpr std::size_t kNoteColumn = 28;

// The names, words and ranges below are plain text and are not drawn from kSettings, kColourNames,
// kFrameStyles or takeItem, so a change to one of those has to be repeated here.
constexpr const char* kHelp = R"(usage: lvtool config PROGRAM [--show] [SETTING...]

Shows or rewrites the settings that an lv program file carries in its
configuration block. With SETTINGs the named fields are rewritten in place and
every other byte of PROGRAM stays as it was; the settings are applied in order,
all or none: when one is refused, PROGRAM is not changed. --show prints every
field as a SETTING (after the changes, when both are given).

Settings, each NAME=VALUE:
  colour.ROLE=ATTR         attribute of ROLE in the card window on a colour display
  mono.ROLE=ATTR           the same on a monochrome display (display=mono, or a
                           terminal without colours)
      ROLE   frame, text, title, selected (the selected link), link,
             extra1, extra2 (carried with the set, not read by the viewer)
      ATTR   0x00..0xff or 0..255: background in bits 4-6, foreground in bits
             0-3, blink in bit 7; or FG-on-BG, e.g. white-on-blue, with
             blink- before it to blink; FG is one of black blue green cyan
             red magenta brown grey darkgrey lightblue lightgreen lightcyan
             lightred lightmagenta yellow white, BG one of the first eight.
             mono.ROLE also takes normal, bright, reverse and underline.
  colour.frame-style=STYLE frame of the card window: none, single, double, blank,
  mono.frame-style=STYLE   plain (single corners, '-' and '|' edges) or 0..15
  colour.save-under=on|off the card window saves the screen beneath it and puts
  mono.save-under=on|off   it back when it closes
  display=auto|mono|colour which settings apply: auto takes mono on a
                           monochrome display and colour otherwise
  snow=on|off              wait for the display retrace on every screen access
  history=N                slots of the history ring, 2..1500; it keeps the
                           last N-1 positions for back and forward
  screen=auto|80x25|terminal  the viewer's screen: auto, the terminal's size
                           for files with the fill mark (imported ones), else
                           80 x 25; 80x25 always; terminal always, every card
                           window as large as it
  start=ITEM[,ITEM...]     where the viewer opens; the items are
      word           the card of the word under the text cursor (context help)
      keyword:WORD   the card of WORD in the keyword index
      card:N         card N counted from 1 (also when no keyword is found)
      last           the last card
      file:NAME      the card file when the command line names none
    Without card: or last the first card; without word or keyword: no keyword.
  start.flags=N            the start request's fields one by one: flags 0..7 (1
  start.card=N|last|keep   keyword given, 2 word under the cursor, 4 load
  start.file=NAME          start.file), card (0 the first), file name and keyword
  start.keyword=WORD       of at most 79 characters each
Names may be spelled color., colours. or colors. for colour.

Examples:
  lvtool config build/lv --show
  lvtool config build/lv colour.frame=yellow-on-blue colour.frame-style=double
  lvtool config build/lv display=mono mono.link=bright history=40
  lvtool config build/lv start=keyword:index
)";

void usage(std::ostream& err) {
    err << "usage: lvtool config " << kConfigUsage
        << "\n(lvtool config --help lists the settings)\n";
}

// Lines the notes up at kNoteColumn: colour.frame=0x1e has 17 characters and gets 11 blanks. A
// setting of 28 or more gets two, as the subtraction would wrap around below zero. The leading #
// sets the heading and the notes apart from the settings.
void show(const std::string& program, std::size_t offset, const ConfigBlock& block,
          std::ostream& out) {
    out << "# " << escapeControls(program) << ": configuration block at offset " << offset << '\n';
    for (const auto& line : configLines(block)) {
        out << line.setting;
        if (!line.note.empty()) {
            const std::size_t pad =
                line.setting.size() < kNoteColumn ? kNoteColumn - line.setting.size() : 2;
            out << std::string(pad, ' ') << "# " << line.note;
        }
        out << '\n';
    }
}

}  // namespace

void configHelp(std::ostream& out) { out << kHelp; }

// Returns the exit status; messages go to err, and out receives the help or the shown block.
int configCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string program;
    std::vector<std::string> settings;
    bool showBlock = false;
    bool options = true;
    // The first argument that is not an option is the program, the rest are settings, and options
    // may stand between them. After -- a name starting with '-' is taken as it is; a lone - counts
    // as a name even before it. Help ends the run at once, whatever follows it.
    for (const auto& a : args) {
        if (options && (a == "--help" || a == "-h")) {
            configHelp(out);
            return 0;
        }
        if (options && a == "--show") {
            showBlock = true;
        } else if (options && a == "--") {
            options = false;
        } else if (options && a.size() > 1 && a[0] == '-') {
            err << "lvtool config: unknown option " << escapeControls(a) << '\n';
            usage(err);
            return kUsageError;
        } else if (program.empty()) {
            program = a;
        } else {
            settings.push_back(a);
        }
    }
    if (program.empty() || (settings.empty() && !showBlock)) {
        usage(err);
        return kUsageError;
    }

    const std::string shown = escapeControls(program);
    // The file itself is rewritten, not a symbolic link that leads to it.
    std::error_code ec;
    // canonical needs the file to exist, so a wrong name is reported here. Later steps use
    // resolved, which configWriteReplacing requires, while messages keep the name as the user
    // typed it.
    const std::string resolved = std::filesystem::canonical(program, ec).string();
    if (ec) {
        err << "lvtool config: cannot read " << shown << ": " << ec.message() << '\n';
        return kRefused;
    }
    // A device or a pipe would be read without end, and could not be replaced.
    if (!std::filesystem::is_regular_file(resolved, ec)) {
        err << "lvtool config: " << shown << ": not a regular file\n";
        return kRefused;
    }
    std::string reason;
    // Read, change and rename under the lock, so that a second run at the same
    // time waits and makes its change on top of this one's.
    FileLock lock;
    // A run with --show alone takes no lock. It can do without one because the file is replaced by
    // a rename, never altered in place.
    if (!settings.empty()) {
        if (!lock.lock(resolved, reason)) {
            err << "lvtool config: cannot lock " << shown << ": " << reason << '\n';
            return kRefused;
        }
        // Called with the lock held, so that no other run that takes the lock is between writing
        // its copy and renaming it.
        tempRemoveStale(resolved, lock.since());
    }
    std::string image;
    if (!fileRead(resolved, image, reason)) {
        err << "lvtool config: cannot read " << shown << ": " << reason << '\n';
        return kRefused;
    }
    const std::vector<std::size_t> hits = configFind(image);
    if (hits.empty()) {
        err << "lvtool config: " << shown
            << ": no configuration block found; is it an lv program?\n";
        return kRefused;
    }
    if (hits.size() > 1) {
        err << "lvtool config: " << shown << ": " << hits.size()
            << " configuration blocks found, at offsets";
        for (const auto at : hits) err << ' ' << at;
        err << "; not knowing which one the viewer reads, it is left alone\n";
        return kRefused;
    }
    const std::size_t at = hits.front();
    // configFind also reports a signature too near the end, so the length has to be tested before
    // the copy below. at lies inside the image, so the subtraction cannot wrap.
    if (image.size() - at < sizeof(ConfigBlock)) {
        err << "lvtool config: " << shown << ": the configuration block at offset " << at
            << " is cut off by the end of the file\n";
        return kRefused;
    }

    // Worked on as a copy: the offset in the image need not suit the alignment of ConfigBlock, and
    // the image must stay as read for the comparison further down.
    ConfigBlock block;
    std::memcpy(&block, image.data() + at, sizeof block);
    bool refused = false;
    // Goes on after a refusal so that one run reports all the bad settings. Those accepted do
    // change block, but it is dropped when refused is set. Later settings win over earlier ones
    // for the same field.
    for (const auto& s : settings) {
        std::string error;
        if (!configApply(block, s, error)) {
            err << "lvtool config: " << escapeControls(s) << ": " << escapeControls(error) << '\n';
            refused = true;
        }
    }
    if (refused) {
        err << "lvtool config: " << shown << " was not changed\n";
        return kRefused;
    }

    // Settings that repeat what is already stored leave the file alone, with no new copy and no
    // rename. Otherwise just the bytes of the block are exchanged in the image, which keeps its
    // length, so the offset shown below still holds.
    if (std::memcmp(&block, image.data() + at, sizeof block) != 0) {
        std::memcpy(image.data() + at, &block, sizeof block);
        if (!configWriteReplacing(resolved, image, reason)) {
            err << "lvtool config: cannot write " << shown << ": " << reason
                << "; it was not changed\n";
            return kRefused;
        }
    }
    // Reached after a successful write or when none was needed, so what is printed matches the
    // file's contents.
    if (showBlock) show(program, at, block, out);
    return 0;
}

}  // namespace lv::tool

/*
 * Answers a word search of the help library with a temporary card file that the viewer can open
 * like another. aproposCardFile runs the search, lays the results out as cards of up to twenty
 * links, compiles them in memory and writes the image to a newly made file, whose path it hands
 * back. With no results it prints why on the console and makes no file. The file's name stays in
 * resultsFile, so aproposRemove has to run before the program ends or the file stays behind.
 */
#include "shell/internal/Apropos.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "base/LinkCommand.h"
#include "cardfile/Format.h"
#include "cardfile/Path.h"
#include "codec/Compile.h"
#include "codec/HiddenText.h"
#include "library/HelpFolders.h"
#include "library/LibrarySearch.h"
#include "pc/EndedRuns.h"
#include "pc/PcFiles.h"
#include "screen/Video.h"
#include "shell/Errors.h"

namespace lv {

namespace {

constexpr std::size_t kShownMax = 1000;      // more say to narrow the words
constexpr std::size_t kLinesPerCard = 20;
constexpr std::size_t kWordColumns = 26;
constexpr std::size_t kLabelColumns = 16;
// The word and label columns take 26 + 16 = 42 of these, which leaves 36 for the description.
constexpr std::size_t kWidth = 78;

std::string resultsFile;   // the card file of this run's answer, removed at the end
// The answer's file is /FOLDER/lv-k-PID-XXXXXX.lvc: named, so that history opens
// it again by name, and marked with its run, so that what a killed run left is
// found and removed.
constexpr std::string_view kResultsPrefix = "lv-k-";

// The user's runtime folder, private and emptied at logout, else the folder for
// temporary files.
std::string resultsFolder() {
    // XDG_RUNTIME_DIR is tried before TMPDIR; a value that is relative or names no existing
    // directory is passed over.
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* folder = std::getenv(var); folder && folder[0] == '/' &&
                                                   pcFiles().fileKind(folder) == FileKind::directory)
            return folder;
    return "/tmp";
}

// The process that wrote an answer's file, or 0 when the name is not of one.
pid_t resultsWriter(std::string_view name) {
    if (!name.starts_with(kResultsPrefix) || !name.ends_with(kCardFileExt)) return 0;
    // From "lv-k-1234-abcdef.lvc" this leaves "1234-abcdef.lvc", and the loop below reads 1234 and
    // stops at the dash.
    name.remove_prefix(kResultsPrefix.size());
    pid_t pid = 0;
    std::size_t digits = 0;
    // Nine digits at most keep the sum within a 32-bit pid; a tenth digit stands where the dash
    // must be, so such a name gives 0.
    for (; digits < name.size() && digits < 9 && name[digits] >= '0' && name[digits] <= '9'; ++digits)
        pid = pid * 10 + (name[digits] - '0');
    return digits > 0 && digits < name.size() && name[digits] == '-' ? pid : 0;
}

std::string padded(std::string text, std::size_t width) {
    // The last column stays blank to part this field from the next. At width 26 a text of 25
    // characters fits whole, and one of 26 becomes 24 characters, "~" and a space. The width must
    // be at least 2.
    if (text.size() > width - 1) text = text.substr(0, width - 2) + "~";
    text.resize(width, ' ');
    return text;
}

// The card of results [first, last) of the answer.
Symbols resultsCard(const AproposAnswer& a, const std::string& words, std::size_t first, std::size_t last,
                    std::size_t part, std::size_t parts) {
    TextBuilder b;
    std::string head = std::to_string(a.total) + (a.total == 1 ? " entry holds " : " entries hold ") + words;
    if (a.total > a.results.size()) head += "; the first " + std::to_string(a.results.size()) + " are listed";
    if (parts > 1) head += "  (part " + std::to_string(part) + " of " + std::to_string(parts) + ")";
    b.text(head.substr(0, kWidth)).lineEnd().lineEnd();
    for (std::size_t i = first; i < last; ++i) {
        const AproposResult& r = a.results[i];
        const std::string shown = padded(r.word, kWordColumns);
        // The link covers the word without its padding; the blanks cut off here come back at the
        // front of rest. For a blank word npos + 1 is 0, which gives an empty string.
        const std::string word = shown.substr(0, shown.find_last_not_of(' ') + 1);
        const std::string hidden = otherFileLinkText(r.file, r.keyword);
        if (hidden.empty()) b.text(word);
        else b.link(cmdOtherFile, word, hidden);
        const std::string rest = std::string(kWordColumns - word.size(), ' ') + padded(r.label, kLabelColumns) +
                                 r.description;
        // A word of 5 characters leaves 73: 21 blanks, the label's 16 and 36 of the description.
        b.text(rest.substr(0, kWidth - word.size())).lineEnd();
    }
    // The first lineEnd leaves an empty line after the results; each later one ends the note
    // before it. The notes are repeated on every card.
    for (const std::string& f : a.unreadable)
        b.lineEnd().text(("Not read: the library index of " + f + " (lvtool index mends it)").substr(0, kWidth));
    return b.symbols();
}

// write may take only part of the image, so it goes on from done; a call interrupted by a signal
// is repeated.
bool writeAll(int fd, const std::vector<std::uint8_t>& image) {
    std::size_t done = 0;
    while (done < image.size()) {
        const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void consoleLine(const std::string& text) {
    vidTeletypeGlyphs(text.c_str());
    vidTeletype("\r\n");
}

}  // namespace

Status aproposCardFile(const std::string& words, std::string& path) {
    const AproposAnswer a = libraryApropos(words, kShownMax);
    if (a.results.empty()) {
        consoleLine("lv: nothing in the help library holds " + words);
        for (const std::string& f : a.unreadable)
            consoleLine("  the library index of " + f + " cannot be read: lvtool index mends it");
        if (libraryFolders().empty()) consoleLine("  (no help library: neither XDG_DATA_HOME nor HOME is set)");
        return errNotFound;
    }
    CardFileDraft results;
    results.title = ("Help library: " + words).substr(0, format::kKeywordMax);
    results.textWidth = static_cast<std::int16_t>(kWidth);
    // Rounded up: 45 results make (45 + 19) / 20 = 3 cards, holding 20, 20 and 5.
    const std::size_t parts = (a.results.size() + kLinesPerCard - 1) / kLinesPerCard;
    for (std::size_t p = 0; p < parts; ++p) {
        const std::size_t first = p * kLinesPerCard;
        results.cards.push_back({"Results " + std::to_string(p + 1), 0,
                              resultsCard(a, words, first, std::min(first + kLinesPerCard, a.results.size()),
                                          p + 1, parts)});
    }
    const std::vector<std::uint8_t> image = compileCardFile(results);
    const std::string folder = resultsFolder();
    removeFilesOfEndedRuns(folder, resultsWriter);
    std::string name = folder + '/' + std::string(kResultsPrefix) + std::to_string(::getpid()) + "-XXXXXX" + kCardFileExt;
    // mkstemps replaces the six X in name itself, so name is the real path from here on. The 4 is
    // the length of the extension behind them and must change with kCardFileExt.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) {
        consoleReport(errorMessage(errOpen), name.c_str());
        return errOpen;
    }
    // Noted before the first byte is written, so that aproposRemove can delete a half-written
    // file.
    resultsFile = name;
    const bool written = writeAll(fd, image);
    // close stands first so that the descriptor is released even after a failed write; its own
    // result counts because a write error may show only there.
    if (::close(fd) != 0 || !written) {
        aproposRemove();
        consoleReport(errorMessage(errReadWrite), name.c_str());
        return errReadWrite;
    }
    path = name;
    return 0;
}

// Clearing the name makes a second call, or one without an answer file, do nothing.
void aproposRemove() {
    if (!resultsFile.empty()) ::unlink(resultsFile.c_str());
    resultsFile.clear();
}

}  // namespace lv

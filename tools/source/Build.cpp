/*
 * Compiles a card source into a card file and writes it. buildCommand reads the source and calls
 * buildCardFile, which parses it and hands the result to buildParsed; that compiles the draft and
 * then measures the encoded texts, as their sizes are not known earlier. One Diagnostics travels
 * through all of these steps: an error leaves the caller without a compiled file, while warnings
 * let the build go on until buildCommand decides whether to write.
 */
#include "tools/source/Build.h"

#include <stdexcept>

#include "cardfile/Format.h"
#include "tools/common/FileIo.h"
#include "tools/common/MessageText.h"
#include "tools/source/SourceParser.h"

namespace lv::tool {
namespace {

// What only the encoded texts show: the size of each record against the
// viewer's tables, and a bar wider than the window.
void checkEncoded(const ParsedSource& src, const CompiledCardFile& out, Diagnostics& diag) {
    // src.cards, src.fileDraft.cards and out.cards run in parallel: index i must mean the same
    // card in all three, or a message would name the wrong card and line.
    for (std::size_t i = 0; i < out.cards.size(); ++i) {
        const auto& widths = out.cards[i].lineWidths;
        const auto& lineNumbers = src.cards[i].lineNumbers;
        for (std::size_t l = 0; l < widths.size() && l < lineNumbers.size(); ++l) {
            if (widths[l] <= out.textWidth) continue;
            diag.warning({lineNumbers[l], 1},
                         "the line is " + std::to_string(widths[l]) +
                             " columns wide; the window shows " + std::to_string(out.textWidth) +
                             " (the rest only by scrolling right)");
        }
        // The viewer's limit covers the fixed head, the title and the encoded text together. A sum
        // equal to kCardDataMax still passes. The message spells the limit out as 4096, so it has
        // to change along with the constant.
        const std::size_t bytes = format::kCardHeadFixed + src.fileDraft.cards[i].title.size() +
                                  out.cards[i].bytes.size();
        if (bytes > format::kCardDataMax) {
            diag.error(src.cards[i].at, "card '" + src.cards[i].name + "' is " +
                                            std::to_string(bytes) +
                                            " bytes encoded; the viewer holds at most 4096 "
                                            "bytes a card (split it)");
        }
    }
    if (!src.fileDraft.hasBar) return;
    // One byte is counted besides the hot keys and the text, so a bar with neither comes to 1,
    // which the test for less than 2 below recognises as empty.
    const std::size_t barBytes = 1 + src.fileDraft.hotKeys.size() + out.bar.bytes.size();
    if (barBytes > format::kBarMax) {
        diag.error(src.barAt, "the button bar is " + std::to_string(barBytes) +
                                  " bytes encoded with its hot keys; the viewer holds at most 160");
    }
    if (out.bar.width > out.textWidth) {
        diag.warning(src.barAt, "the button bar is " + std::to_string(out.bar.width) +
                                    " columns wide; the window shows " +
                                    std::to_string(out.textWidth));
    }
    if (barBytes < 2) diag.warning(src.barAt, "the button bar is empty; the viewer shows none");
}

// Goes by the size of the draft texts, since no encoded size exists when compiling has failed. The
// first of equally long cards wins. There must be at least one card for the result to be a valid
// index.
std::size_t longestCard(const ParsedSource& src) {
    std::size_t at = 0;
    for (std::size_t i = 1; i < src.fileDraft.cards.size(); ++i) {
        if (src.fileDraft.cards[i].text.size() > src.fileDraft.cards[at].text.size()) at = i;
    }
    return at;
}

}  // namespace

std::optional<CompiledCardFile> buildCardFile(std::string_view source,
                                              std::string_view defaultTitle, Diagnostics& diag) {
    const ParsedSource src = parseSource(source, defaultTitle, diag);
    if (diag.failed()) return std::nullopt;
    return buildParsed(src, diag);
}

std::optional<CompiledCardFile> buildParsed(const ParsedSource& src, Diagnostics& diag) {
    CompiledCardFile out;
    try {
        // Other exceptions than std::length_error pass on to the caller.
        out = compileCardFileDetail(src.fileDraft);
    } catch (const std::length_error&) {
        // Only a text far beyond the viewer's limits reaches the format's 65535 bytes.
        const auto& card = src.cards[longestCard(src)];
        diag.error(card.at, "card '" + card.name +
                                "' is far beyond 4096 bytes encoded; the viewer holds at most "
                                "4096 bytes a card (split it)");
        return std::nullopt;
    }
    checkEncoded(src, out, diag);
    if (diag.failed()) return std::nullopt;
    return out;
}

std::string titleFromPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    // A dot at the very start belongs to the name: "docs/.notes" gives ".notes", while
    // "docs/cards.v2.lvs" gives "cards.v2".
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}

std::string pathWithExtension(const std::string& path, const char* extension) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    // The dot must lie beyond the first character of the file name. In "my.dir/cards" it is at 2
    // and the name starts at 7, so the extension is added: "my.dir/cards.lvc". ".notes" likewise
    // becomes ".notes.lvc".
    if (dot != std::string::npos && dot > baseStart) return path.substr(0, dot) + extension;
    return path + extension;
}

std::string defaultOutputPath(const std::string& source) {
    return pathWithExtension(source, ".lvc");
}

int buildCommand(const std::string& sourcePath, const std::string& output, bool warningsAsErrors,
                 std::ostream& err) {
    const std::string target = output.empty() ? defaultOutputPath(sourcePath) : output;
    const std::string shownSource = escapeControls(sourcePath);
    // Without -o this happens when the source itself is named with .lvc, as the default target is
    // then the same path.
    if (target == sourcePath) {
        err << "lvtool: " << shownSource
            << ": the card file would replace the source; give -o FILE\n";
        return 1;
    }
    std::string text;
    std::string reason;
    if (!fileRead(sourcePath, text, reason)) {
        err << "lvtool: cannot read " << shownSource << ": " << reason << '\n';
        return 1;
    }
    Diagnostics diag(sourcePath);
    const auto built = buildCardFile(text, titleFromPath(sourcePath), diag);
    // Printed before the result is looked at, so that warnings show after a successful build too.
    diag.print(err);
    if (!built) return 1;
    // Errors have already returned through the empty result, so what the list holds here is
    // warnings.
    if (warningsAsErrors && !diag.list().empty()) {
        err << "lvtool: " << shownSource
            << ": warnings are errors here (--werror); nothing written\n";
        return 1;
    }
    const auto& image = built->layout.image;
    // The target is first touched here; the failures above return before it.
    if (!fileWriteReplacing(target, image.data(), image.size(), reason)) {
        err << "lvtool: cannot write " << escapeControls(target) << ": " << reason << '\n';
        return 1;
    }
    return 0;
}

}  // namespace lv::tool

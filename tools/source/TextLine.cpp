/*
 * Turns one line of source text into symbols, links and hot keys. textLineParse makes a LineReader
 * for the line, whose run loop goes through the characters once, gathering text in run_ and
 * leaving each link to link(). The builder receives text and links in the order they stand, while
 * links, hot keys and width go straight into the TextLine. A mistake in the form of a link ends
 * the reading of the line; one in its target is reported and the rest is still read. Card text and
 * the button bar share this path, told apart by the context's bar flag.
 */
#include "tools/source/internal/TextLine.h"

#include <charconv>

#include "base/LinkCommand.h"
#include "cardfile/Format.h"
#include "tools/common/HotKeys.h"
#include "tools/common/Targets.h"
#include "tools/source/internal/SourceChars.h"

namespace lv::tool {
namespace {

constexpr int kTabStop = 8;

bool isNameChar(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.';
}

class LineReader {
public:
    LineReader(std::string_view text, int line, int column, const TextLineContext& ctx,
               TextLine& out)
        : chars_(text, line, column, ctx.diag), ctx_(ctx), out_(out) {}

    void run() {
        while (!chars_.atEnd() && !stop_) {
            if (plain(run_)) continue;
            const char32_t c = chars_.peek();
            if (c == '\t') {
                chars_.skip();
                tab(run_);
            } else if (c == '[') {
                // The text before the link must reach the builder first, or it would come after
                // the link in the symbols.
                flushRun();
                link();
            } else {
                visible(chars_.next(), run_);
            }
        }
        // Text after the last link is still waiting in run_.
        flushRun();
        out_.width = col_;
    }

private:
    void error(SourcePos at, std::string message) {
        ctx_.diag.error(at, std::move(message));
    }

    void tab(std::string& into) {
        // Fills up to the next multiple of 8: from column 5 it adds 3 blanks, from column 8 a full
        // 8. The column runs on through link text, so tabs line up as the line is shown, not as it
        // is written.
        const int n = kTabStop - col_ % kTabStop;
        into.append(static_cast<std::size_t>(n), ' ');
        col_ += n;
    }

    // Takes a run of characters that stand for themselves at once; false when
    // the next one needs a closer look.
    bool plain(std::string& into) {
        const std::string_view run = chars_.takePlain();
        into += run;
        col_ += static_cast<int>(run.size());
        return !run.empty();
    }

    void visible(const SourceChar& c, std::string& into) {
        if (c.byte < 0) return;  // reported already
        // These codes are structure in the symbols; put in as text, they would be taken for the
        // start or end of a link or the end of a line.
        if (c.byte == format::kSymLinkStart || c.byte == format::kSymLinkEnd ||
            c.byte == format::kSymLineEnd) {
            error(c.at, "character " + describeChar(c.ch) + " has code " +
                            std::to_string(c.byte) +
                            ", which the viewer reads as markup; it cannot be shown");
            return;
        }
        into += static_cast<char>(c.byte);
        ++col_;
    }

    void flushRun() {
        if (run_.empty()) return;
        builder_.text(run_);
        run_.clear();
    }

    // Reads [shown](target) and, on the bar, an optional {key}. The shown text is kept apart from
    // run_ because the builder takes it together with the code and hidden text, which are known
    // only once the target is read.
    void link() {
        const SourcePos start = chars_.pos();
        chars_.skip();  // '['
        std::string shown;
        for (;;) {
            if (chars_.atEnd()) {
                return fail(start, "link not closed: ']' missing (write \\[ for a bracket)");
            }
            if (plain(shown)) continue;
            const char32_t c = chars_.peek();
            if (c == ']') break;
            if (c == '[') {
                return fail(chars_.pos(),
                            "'[' inside a link: links cannot nest (write \\[ for a bracket)");
            }
            if (c == '\t') {
                chars_.skip();
                tab(shown);
            } else {
                visible(chars_.next(), shown);
            }
        }
        chars_.skip();  // ']'
        if (chars_.peek() != '(' || chars_.atEnd()) {
            return fail(chars_.pos(),
                        "expected '(' and the link's target after ']' (write \\[ for a bracket)");
        }
        chars_.skip();  // '('
        const SourcePos targetAt = chars_.pos();
        std::vector<SourceChar> target;
        for (;;) {
            if (chars_.atEnd()) return fail(targetAt, "link target not closed: ')' missing");
            if (chars_.peek() == ')') break;
            target.push_back(chars_.next());
        }
        chars_.skip();  // ')'

        // A target that names nothing is reported, and the line read on.
        std::int16_t code = 0;
        std::string hidden;
        // The result can be ignored: on failure code stays 0 and the link is still added, so later
        // links keep their numbers and the count stays right.
        resolveTarget(targetAt, target, code, hidden);

        // The number of this link, counted from 0. With 14 links before the line and 2 already on
        // it, this one is 16.
        const int count = ctx_.linksBefore + static_cast<int>(out_.links.size());
        if (count >= static_cast<int>(format::kLinksMax)) {
            const std::string bar =
                ctx_.barLinks > 0 && !ctx_.bar
                    ? " (the button bar's " + std::to_string(ctx_.barLinks) + " included)"
                    : "";
            return fail(start, "too many links: the viewer takes at most " +
                                   std::to_string(format::kLinksMax) + " on a card" + bar);
        }
        // Builder and list get the link together, so both hold the links in the same order.
        builder_.link(code, shown, hidden);
        out_.links.push_back({start, code});

        if (chars_.peek() == '{' && !chars_.atEnd()) {
            if (!ctx_.bar) {
                return fail(chars_.pos(),
                            "hot keys belong to links of the button bar (write \\{ for a brace)");
            }
            hotKey();
        } else if (ctx_.bar) {
            // 0 stands for no key and keeps hotKeys in step with the bar's links.
            out_.hotKeys.push_back(0);
        }
    }

    // Sets code to a card number for '#', a negative command for '!', or cmdOtherFile for '=' with
    // its text in hidden. On false the problem has been reported and code is unchanged.
    bool resolveTarget(SourcePos at, const std::vector<SourceChar>& t, std::int16_t& code,
                       std::string& hidden) {
        if (t.empty()) {
            error(at, "empty link target: '#' and a card name, '!' and a command, or '=' and "
                     "another card file");
            return false;
        }
        std::string rest;
        for (std::size_t i = 1; i < t.size(); ++i) {
            if (t[i].ch < 0x80) rest += static_cast<char>(t[i].ch);
            else rest += '\x7F';  // never valid in a name or a command
        }
        const SourcePos restAt{at.line, at.column + 1};
        // An escaped first character becomes 0 and falls to the default case, so an escape never
        // acts as '#', '!' or '='.
        switch (t[0].escaped ? 0 : t[0].ch) {
        case '#': {
            for (std::size_t i = 1; i < t.size(); ++i) {
                if (!isNameChar(t[i].ch) || t[i].escaped) {
                    error(t[i].at, "a card name holds letters, digits, '_', '-' and '.' only");
                    return false;
                }
            }
            const auto it = ctx_.cardNumbers.find(rest);
            if (it == ctx_.cardNumbers.end()) {
                error(rest.empty() ? at : restAt,
                     rest.empty() ? "'#' wants the name of a card" : "unknown card '" + rest + "'");
                return false;
            }
            code = static_cast<std::int16_t>(it->second);
            return true;
        }
        case '!': {
            // Names are tried before numbers. A number must be negative, since codes from 0 up are
            // card numbers, and must fit 16 bits: -12 is taken, while 5 and -40000 are refused.
            if (const auto named = commandCode(rest)) {
                code = *named;
                return true;
            }
            int value = 0;
            const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            if (!rest.empty() && rest[0] == '-' && ec == std::errc{} &&
                end == rest.data() + rest.size() && value < 0 && value >= -32768) {
                if (value == cmdOtherFile) {
                    // That code reads its card file from the hidden text, which only '=' gives.
                    error(restAt, "'!-9' is a link into another card file: write it as '=FILE'");
                    return false;
                }
                code = static_cast<std::int16_t>(value);
                return true;
            }
            error(restAt, "unknown command '" + rest +
                             "': first, back, forward, prev, next, quit, stay, or a negative "
                             "code such as -12");
            return false;
        }
        case '=':
            return otherFile(at, t, code, hidden);
        default:
            error(at, "a link target begins with '#' (a card), '!' (a command) or '=' (another "
                     "card file)");
            return false;
        }
    }

    bool otherFile(SourcePos at, const std::vector<SourceChar>& t, std::int16_t& code,
                   std::string& hidden) {
        for (std::size_t i = 1; i < t.size(); ++i) {
            // \xHH gives any byte hidden text holds (below 80h), as decompile writes
            // the control bytes of a file; written as it is, only printable ASCII.
            const bool written = t[i].escaped && t[i].byte >= 0 && t[i].byte < 0x80;
            if ((t[i].byte < 0x20 || t[i].byte > 0x7E) && !written) {
                // A byte below 0 was reported when it was read, so it gets no second message.
                if (t[i].byte >= 0) {
                    error(t[i].at, "the text of a link to another card file is printable ASCII, "
                                  "or \\xHH for a byte below 80h");
                }
                return false;
            }
            hidden += static_cast<char>(t[i].byte);
        }
        if (hidden.size() > format::kKeywordMax) {
            error(at, "the text of a link to another card file is at most 79 characters; this "
                     "one has " + std::to_string(hidden.size()));
            return false;
        }
        const auto comma = hidden.find(',');
        // Without a comma substr takes the whole text, so this tests the file name in either form;
        // ",N=3" is refused.
        if (hidden.substr(0, comma).empty()) {
            error(at, "'=' wants a card file name: =FILE, =FILE,N=3, =FILE,K=word or =FILE,word");
            return false;
        }
        // The length test keeps comma + 2 inside the text. "F,N=" just passes it, with an empty
        // number that is then warned about.
        if (comma != std::string::npos && hidden.size() - comma >= 3 &&
            (hidden[comma + 1] == 'N' || hidden[comma + 1] == 'n') && hidden[comma + 2] == '=') {
            const std::string number = hidden.substr(comma + 3);
            const bool digits = !number.empty() &&
                                number.find_first_not_of("0123456789") == std::string::npos;
            // Zeros alone are no number counted from 1, so "0" and "00" warn while "07" does not.
            // This is only a warning, and the link is kept.
            if (!digits || number.find_first_not_of('0') == std::string::npos) {
                ctx_.diag.warning(at, "N= wants a card number counted from 1, not '" + number +
                                          "'");
            }
        }
        code = cmdOtherFile;
        return true;
    }

    // Runs after the link is in the list; on success it adds the one hotKeys entry that belongs to
    // that link.
    void hotKey() {
        const SourcePos braceAt = chars_.pos();
        chars_.skip();  // '{'
        const SourcePos nameAt = chars_.pos();
        std::string name;
        while (!chars_.atEnd() && chars_.peek() != '}') {
            const auto c = chars_.next();
            name += c.ch < 0x80 ? static_cast<char>(c.ch) : '\x7F';
        }
        if (chars_.atEnd()) return fail(braceAt, "hot key not closed: '}' missing");
        chars_.skip();  // '}'
        const auto scan = hotKeyScan(name);
        if (!scan) {
            return fail(nameAt, "unknown hot key '" + name +
                                    "': Alt-A..Alt-Z, Alt-0..Alt-9, F1..F12, Shift-, Ctrl- or "
                                    "Alt- with F1..F12, End, Ins, Del, or a scan code 0xHH");
        }
        // 0 already marks a bar link without a key, so it cannot be a key itself.
        if (*scan == 0) return fail(nameAt, "scan code 0x00 is no key");
        if (hotKeyIsCommand(*scan)) {
            return fail(nameAt, hotKeyName(*scan) +
                                    " is a key of the viewer itself; a bar link never gets it");
        }
        // Links without a key hold 0 and cannot match, because *scan is not 0 by now. The index is
        // also the link's place on the bar, shown counted from 1.
        for (std::size_t i = 0; i < out_.hotKeys.size(); ++i) {
            if (out_.hotKeys[i] == *scan) {
                return fail(nameAt, "hot key " + hotKeyName(*scan) + " is already on bar link " +
                                        std::to_string(i + 1));
            }
        }
        out_.hotKeys.push_back(*scan);
    }

    // Reports the problem and leaves the rest of the line unread.
    void fail(SourcePos at, std::string message) {
        error(at, std::move(message));
        // Only a flag: callers return at once and run() leaves its loop at the next test. Text and
        // links taken before the problem stay in the result.
        stop_ = true;
    }

    SourceChars chars_;
    const TextLineContext& ctx_;
    TextLine& out_;
    TextBuilder builder_;
    std::string run_;
    // Columns shown so far, from 0; link text counts, targets and hot keys do not.
    int col_ = 0;
    bool stop_ = false;

public:
    // Complete only after run(), which hands the last text to the builder.
    Symbols symbols() const { return builder_.symbols(); }
};

}  // namespace

// out should come in empty: links and hot keys are appended, and the link limit and the test for
// repeated keys count what is already there.
void textLineParse(std::string_view text, int line, int column, const TextLineContext& ctx,
                   TextLine& out) {
    LineReader reader(text, line, column, ctx, out);
    reader.run();
    out.symbols = reader.symbols();
}

}  // namespace lv::tool

/*
 * Turns Markdown files into card files: the output path of every source is settled first, then
 * each source is read, parsed, laid out and written in turn. The paths come first because a link
 * to another source needs the path of that source's card file, even when its turn comes later. A
 * source that fails is reported on err and makes the exit status 1, while the rest still go ahead;
 * a usage error or an output that cannot be placed ends the run before any source is read.
 */
#include "tools/import/md/MarkdownImport.h"

#include <filesystem>
#include <map>
#include <set>

#include "tools/common/FileIo.h"
#include "tools/common/MessageText.h"
#include "tools/import/common/CardFileOut.h"
#include "tools/import/common/CardLayout.h"
#include "tools/import/common/ImportLimits.h"
#include "tools/import/common/Library.h"
#include "tools/import/md/internal/MarkdownLayout.h"
#include "tools/import/md/internal/MarkdownReader.h"

namespace lv::import::md {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCommand = "lvtool import md";
// The widest text a card window shows: 80 columns less the frame.
constexpr std::size_t kCardWidth = 78;

struct Input {
    std::string given;   // as on the command line
    fs::path source;     // absolute, tidied
    fs::path output;     // the card file, absolute
};

// Sources and link paths may spell one file differently, so both pass through here before they are
// compared: "docs/../a.md" and "a.md" come out equal. weakly_canonical also resolves symbolic
// links and accepts a path whose last parts do not exist yet, as an output file's may not.
fs::path tidy(const fs::path& p) {
    std::error_code ec;
    const fs::path abs = fs::absolute(p, ec);
    const fs::path canon = fs::weakly_canonical(ec ? p : abs, ec);
    return ec ? abs.lexically_normal() : canon;
}

// Only these three endings go, and only in lower case: "a.md" gives "a", while "notes.txt" stays
// whole and becomes notes.txt.lvc.
std::string stem(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".md" || ext == ".markdown" || ext == ".mdown" ? p.stem().string()
                                                                 : p.filename().string();
}

// Where each card file goes: beside its source; with -o, that file (one
// source) or into that folder (several, named after their sources).
bool placeOutputs(std::vector<Input>& inputs, const std::string& output, std::ostream& err) {
    if (output.empty()) {
        for (auto& in : inputs) in.output = in.source.parent_path() / (stem(in.source) + ".lvc");
        return true;
    }
    if (inputs.size() == 1 && !fs::is_directory(output)) {
        if (const std::string missing = tool::missingFolderMessage(output); !missing.empty()) {
            err << kCommand << ": " << tool::escapeControls(missing) << '\n';
            return false;
        }
        inputs[0].output = tidy(output);
        return true;
    }
    std::string reason;
    if (!makeDirs(tidy(output).string(), reason)) {
        err << kCommand << ": " << tool::escapeControls(reason) << '\n';
        return false;
    }
    std::set<std::string> taken;
    for (auto& in : inputs) {
        std::string name = stem(in.source);
        // Sources of the same name from different folders are told apart in the order given: a
        // second readme.md becomes readme-2.lvc, a third readme-3.lvc.
        for (int n = 2; !taken.insert(name).second; ++n)
            name = stem(in.source) + '-' + std::to_string(n);
        in.output = tidy(output) / (name + ".lvc");
    }
    return true;
}

// The link name of card file `to` as read from card file `from`: the path
// between them, without .lvc.
std::string linkName(const fs::path& from, const fs::path& to) {
    // From /x/a.lvc to /x/sub/b.lvc this is "sub/b.lvc", and without its last four characters
    // "sub/b".
    const fs::path rel = to.lexically_relative(from.parent_path());
    const std::string s = (rel.empty() ? to : rel).string();
    return s.substr(0, s.size() - 4);
}

}  // namespace

int importMdCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<Input> inputs;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            // The next word is taken as the name whatever it begins with, and a later -o replaces
            // an earlier one.
            if (++i == args.size()) {
                err << kCommand << ": -o wants a name\nusage: lvtool import " << kImportMdUsage
                    << '\n';
                return 2;
            }
            output = args[i];
        } else if (a.size() > 1 && a[0] == '-') {
            err << kCommand << ": unknown option " << tool::escapeControls(a)
                << "\nusage: lvtool import " << kImportMdUsage << '\n';
            return 2;
        } else {
            inputs.push_back({a, tidy(a), {}});
        }
    }
    if (inputs.empty()) {
        err << "usage: lvtool import " << kImportMdUsage << '\n';
        return 2;
    }
    if (!placeOutputs(inputs, output, err)) return 1;
    std::map<fs::path, std::size_t> bySource;
    // emplace keeps the first entry, so links to a source given twice go to the card file of its
    // first mention.
    for (std::size_t i = 0; i < inputs.size(); ++i) bySource.emplace(inputs[i].source, i);

    int status = 0;
    for (const auto& in : inputs) {
        const std::string shown = tool::escapeControls(in.given);
        std::string text, reason;
        std::vector<md::Block> blocks;
        std::size_t cut = 0;
        if (!tool::fileRead(in.source.string(), text, reason) ||
            !md::readMarkdown(text, blocks, reason, &cut)) {
            err << kCommand << ": " << shown << ": " << tool::escapeControls(reason) << '\n';
            status = 1;
            continue;
        }
        if (cut > 0) err << kCommand << ": " << shown << ": " << cutWarning(cut) << '\n';
        std::string().swap(text);  // the blocks hold their own text
        const md::FileLinks links = [&](const std::string& path,
                                        const std::string& fragment) -> std::optional<LinkTarget> {
            // A link's path counts from the folder of its source: "../b.md" in /x/docs/a.md looks
            // up /x/b.md. For a file that is not among the inputs the layout gets nullopt and
            // shows the address as text.
            const auto it = bySource.find(tidy(in.source.parent_path() / path));
            if (it == bySource.end()) return std::nullopt;
            // `in` is a reference into `inputs`, so the pointer difference is its index; a loop
            // over copies would break this.
            if (it->second == static_cast<std::size_t>(&in - inputs.data()) && !fragment.empty())
                return LinkTarget::local(fragment);
            return LinkTarget::other(linkName(in.output, inputs[it->second].output), fragment);
        };
        try {
            Document doc = md::markdownDocument(std::move(blocks), in.source.filename().string(),
                                                links, kCardWidth);
            LaidOutFile laid = layOut(std::move(doc));
            if (!writeCheckedCardFile(in.output.string(), std::move(laid.layout.image), reason)) {
                err << kCommand << ": " << shown << ": " << tool::escapeControls(reason) << '\n';
                status = 1;
                continue;
            }
            out << tool::escapeControls(in.output.string()) << ": " << describe(laid.stats) << '\n';
        } catch (const LayoutError& e) {
            err << kCommand << ": " << shown << ": " << tool::escapeControls(e.what()) << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace lv::import::md

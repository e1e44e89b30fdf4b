#include "tools/import/ImportCommand.h"

#include <span>
#include <string>
#include <vector>

#include "tools/common/MessageText.h"
#include "tools/import/common/Library.h"
#include "tools/import/common/LibraryIndexUpdate.h"
#include "tools/import/info/InfoImport.h"
#include "tools/import/internal/SystemLibrary.h"
#include "tools/import/man/ManImport.h"
#ifdef LV_IMPORT_MD
#include "tools/import/md/MarkdownImport.h"
#endif

namespace lv::import {

const char* const kImportUsage = "info MANUAL|FILE [-o OUT.lvc | --into DIR]\n"
                                 "  lvtool import info --all [--into DIR]\n"
                                 "  lvtool import man PAGE|FILE [-o OUT.lvc | --into DIR]\n"
                                 "  lvtool import man --all [SECTION...] [--into DIR]\n"
                                 "  lvtool import md FILE... [-o OUT.lvc | -o FOLDER]\n"
                                 "  lvtool import --system [--root DIR]";

namespace {

struct Option {
    const char* name;
    const char* text;
};

const Option kOutputFile = {"-o OUT.lvc", "write this card file, not one in the help library"};
const Option kMdOutputFile = {"-o OUT.lvc",
                              "with one file: write this card file, not one beside it"};
const Option kOutputFolder = {"-o FOLDER",
                              "with several files: write their card files into FOLDER"};
const Option kInto = {"--into DIR",
                      "use the help library DIR, not ~/.local/share/lanternview\n"
                      "                (or $XDG_DATA_HOME/lanternview); made when missing"};
const Option kInfoAll = {"--all",
                         "every manual along INFOPATH, and the directory dir.lvc; only\n"
                         "                the manuals whose files changed since the last run"};
const Option kManAll = {"--all",
                        "every page of the SECTIONs (1 and 8 when none is named, several\n"
                        "                as \"1 8\" or 1,8), listed in dir.lvc; only what changed"};
const Option kAll = {"--all", "info: every manual along INFOPATH; man: every page of the\n"
                              "                SECTIONs (1 and 8 unless named); only what changed"};
const Option kSystem = {
    "--system",
    "every manual and page of /usr/share/info and /usr/share/man into\n"
    "                the system library /var/cache/lanternview, as the package's\n"
    "                trigger does: only what changed, at the lowest priority"};
const Option kRoot = {"--root DIR", "with --system: the system lies under DIR (as dpkg --root)"};
const Option kHelp = {"-h, --help", "this text"};

const Option kInfoOptions[] = {kOutputFile, kInto, kInfoAll, kHelp};
const Option kManOptions[] = {kOutputFile, kInto, kManAll, kHelp};
const Option kMdOptions[] = {kMdOutputFile, kOutputFolder, kHelp};
const Option kAllOptions[] = {kOutputFile, kOutputFolder, kInto, kAll, kSystem, kRoot, kHelp};

// Nothing here allocates: lvtool starts with as little memory as it needs.
struct Format {
    const char* name;
    const char* usage;
    const char* summary;
    std::span<const Option> options;
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

#ifndef LV_IMPORT_MD
namespace md {

constexpr const char* kImportMdUsage = "md FILE... (not in this build)";

int importMdCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "lvtool import md: this lvtool was built without md4c; install libmd4c-dev and build it "
           "again\n";
    return 1;
}

}  // namespace md
#endif

const Format kFormats[] = {
    {"info", info::kInfoUsage,
     "a GNU info manual, by name along INFOPATH or as a file, plain or gzipped",
     kInfoOptions, info::importInfoCommand},
    {"man", man::kImportManUsage,
     "a manual page (ls, ls.1, ls(1) along MANPATH, or a page file), formatted by\n"
     "      groff or mandoc",
     kManOptions, man::importManCommand},
    {"md", md::kImportMdUsage,
     "Markdown files, each into a card file beside it; links between them kept",
     kMdOptions, md::importMdCommand},
};

void options(std::ostream& out, std::span<const Option> list) {
    out << "\noptions:\n";
    for (const auto& o : list) {
        const std::string name = o.name;
        out << "  " << name << std::string(name.size() < 14 ? 14 - name.size() : 1, ' ') << o.text
            << '\n';
    }
}

void formatHelp(std::ostream& out, const Format& f) {
    out << "usage: lvtool import " << f.usage << "\n      " << f.summary << '\n';
    options(out, f.options);
}

void usage(std::ostream& out) {
    for (const auto& f : kFormats) out << "usage: lvtool import " << f.usage << '\n';
    out << "usage: lvtool import --system [--root DIR]\n";
}

void help(std::ostream& out) {
    out << "usage: lvtool import FORMAT ARGUMENTS\n\n"
           "Reads installed documentation into card files of the help library, which\n"
           "lv NAME opens from anywhere.\n\n";
    for (const auto& f : kFormats)
        out << "  lvtool import " << f.usage << "\n      " << f.summary << '\n';
    out << "  lvtool import --system [--root DIR]\n"
           "      every installed manual and page into the system library\n";
    options(out, kAllOptions);
    out << "\nlvtool import FORMAT --help: that format's options. More in lvtool(1).\n";
}

}  // namespace

int importCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    if (words.empty()) {
        usage(err);
        return 2;
    }
    for (const auto& f : kFormats) {
        if (words[0] != f.name) continue;
        const std::vector<std::string> rest(words.begin() + 1, words.end());
        for (const auto& w : rest) {
            if (w == "--help" || w == "-h") {
                formatHelp(out, f);
                return 0;
            }
        }
        return f.run(rest, out, err);
    }
    if (words[0] == "--help" || words[0] == "-h") {
        help(out);
        return 0;
    }
    if (words[0] == "--system") return importSystemCommand(words, out, err);
    err << "lvtool import: unknown format '" << tool::escapeControls(words[0]) << "'\n";
    usage(err);
    return 2;
}

int indexCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    std::string into;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--into" && i + 1 < words.size()) {
            into = words[++i];
        } else {
            err << "usage: lvtool index [--into DIR]\n";
            return 2;
        }
    }
    std::string reason;
    const std::string library = libraryDir(into, reason);
    if (library.empty() || !updateLibraryIndex(library, reason)) {
        err << "lvtool index: " << tool::escapeControls(reason) << '\n';
        return 1;
    }
    out << tool::escapeControls(library) << ": library index up to date\n";
    return 0;
}

}  // namespace lv::import

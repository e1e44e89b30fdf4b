#include "tools/import/ImportCommand.h"

#include "tools/common/MessageText.h"
#include "tools/import/common/Library.h"
#include "tools/import/common/LibraryIndexUpdate.h"
#include "tools/import/info/InfoImport.h"
#include "tools/import/man/ManImport.h"
#ifdef LV_IMPORT_MD
#include "tools/import/md/MarkdownImport.h"
#endif

namespace lv::import {

const char* const kImportUsage = "info MANUAL|FILE [-o OUT.lvc | --into DIR]\n"
                                 "  lvtool import info --all [--into DIR]\n"
                                 "  lvtool import man PAGE|FILE [-o OUT.lvc | --into DIR]\n"
                                 "  lvtool import man --all [SECTION...] [--into DIR]\n"
                                 "  lvtool import md FILE... [-o OUT.lvc | -o FOLDER]";

namespace {

struct Format {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

#ifndef LV_IMPORT_MD
constexpr const char* kImportMdUsage = "md FILE... (not in this build)";

int importMdCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "lvtool import md: this lvtool was built without md4c; install libmd4c-dev and build it again\n";
    return 1;
}
#endif

const Format kFormats[] = {
    {"info", info::kInfoUsage, info::importInfoCommand},
    {"man", kImportManUsage, importManCommand},
    {"md", kImportMdUsage, importMdCommand},
};

void usage(std::ostream& out) {
    for (const auto& f : kFormats) out << "usage: lvtool import " << f.usage << '\n';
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
                out << "usage: lvtool import " << f.usage << '\n';
                return 0;
            }
        }
        return f.run(rest, out, err);
    }
    if (words[0] == "--help" || words[0] == "-h") {
        usage(out);
        return 0;
    }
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

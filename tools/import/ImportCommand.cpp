#include "tools/import/ImportCommand.h"

#include "tools/common/MessageText.h"
#include "tools/import/info/InfoImport.h"

namespace lv::import {

const char* const kImportUsage = "info MANUAL|FILE [-o OUT.lvc | --into DIR]\n"
                                 "  lvtool import info --all [--into DIR]";

namespace {

struct Format {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

const Format kFormats[] = {
    {"info", info::kInfoUsage, info::importInfoCommand},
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

}  // namespace lv::import

// lvtool built without the libraries the importers need.

#include "tools/import/ImportCommand.h"

namespace lv::import {

const char* const kImportUsage = "info ... (not in this build)";

// The words are not looked at, so even a malformed command gets this message and 1, the result for
// printed errors, rather than 2 for a usage error.
int importCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "lvtool import: this lvtool was built without import; install zlib1g-dev and "
           "libutf8proc-dev and build it again\n";
    return 1;
}

int indexCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "lvtool index: this lvtool was built without import; install zlib1g-dev and "
           "libutf8proc-dev and build it again\n";
    return 1;
}

}  // namespace lv::import

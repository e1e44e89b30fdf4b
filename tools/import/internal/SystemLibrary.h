#pragma once
// lvtool import --system: every info manual and manual page installed on the
// system into the system help library, as the package's trigger runs it when a
// package adds or removes documentation.

#include <ostream>
#include <string>
#include <vector>

namespace lv::import {

// The words after "lvtool import": --system [--root DIR]. DIR is the root the
// system lies under (DPKG_ROOT), / by default. 0 done, 1 errors (on err), 2 a
// usage error.
int importSystemCommand(const std::vector<std::string>& words, std::ostream& out,
                        std::ostream& err);

}  // namespace lv::import

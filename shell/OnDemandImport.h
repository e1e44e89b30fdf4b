#pragma once
// Installed documentation that the help library lacks, imported when it is asked
// for: lv runs lvtool import, the same code and checks as a user's import, through
// the same lock and stamps, with a fixed argument vector and no shell.

#include <string>

namespace lv {

// False after -ni, or when LV_NO_IMPORT is set to anything but the empty string.
extern bool importOnDemand;

enum class ImportOutcome { imported, notInstalled, off, readOnly, noTool };

// Imports NAME (an info manual, else a man page: "ls", "ls(1)", "ls.1") into the
// first help library. imported when lvtool made its card file.
ImportOutcome importInstalled(const std::string& name);

// The lvtool lv runs: LV_LVTOOL when set, else lvtool beside the running lv.
std::string lvtoolProgram();

// What to run instead when lv does not import: the commands, for the console.
std::string importAdvice(const std::string& name);

}  // namespace lv

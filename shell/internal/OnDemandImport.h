#pragma once
// Installed documentation that the help library lacks, or that changed since it
// was imported, imported when it is asked for: lv runs lvtool import, the same code and checks as a user's import, through
// the same lock and stamps, with a fixed argument vector and no shell.

#include <string>

namespace lv {

// False after -ni, or when LV_NO_IMPORT is set to anything but the empty string.
extern bool importOnDemand;

enum class ImportOutcome { imported, notInstalled, off, readOnly, noTool };

// Imports NAME (an info manual, else a man page: "ls", "ls(1)", "ls.1") into the
// first help library. imported when lvtool made its card file.
ImportOutcome importInstalled(const std::string& name);

// A card file of the user's library (its path) that was imported from installed
// documentation which changed since: imported again from it, as it was the first
// time. Costs one lookup in the library's stamps and a stat of each source when
// nothing changed. imported when it was made anew; otherwise the card file is as
// it was.
ImportOutcome importAgainIfChanged(const std::string& path);

// The lvtool lv runs: LV_LVTOOL when set, else lvtool beside the running lv.
std::string lvtoolProgram();

// What to run instead when lv does not import: the commands, for the console.
std::string importAdvice(const std::string& name);

}  // namespace lv

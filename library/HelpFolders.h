#pragma once
// Where a card file named without a folder is looked for when the current folder
// does not hold it: each folder of LVPATH (separated by ":"), the user's help
// library $XDG_DATA_HOME/lanternview (~/.local/share/lanternview when unset), the
// system help library, then the data folder of the installed program.

#include <string>
#include <vector>

namespace lv {

// From the values of LVPATH, XDG_DATA_HOME and HOME (null when unset) and the
// system library's folder, in order.
std::vector<std::string> helpFolders(const char* lvPath, const char* xdgDataHome, const char* home,
                                     const std::string& systemLibrary);

// The same from the environment of this process.
std::vector<std::string> helpFolders();

// The help libraries, in the order a name is looked for in them: the user's
// (userHelpFolder) when there is a home, then the system's (systemHelpFolder)
// when the folder is there. Every lookup of the library goes through this list:
// a further library is one more entry here.
std::vector<std::string> libraryFolders(const char* xdgDataHome, const char* home, const std::string& systemLibrary);
std::vector<std::string> libraryFolders();

// The user's help library, which lvtool import fills: $XDG_DATA_HOME/lanternview,
// else $HOME/.local/share/lanternview; empty when neither is set.
std::string userHelpFolder(const char* xdgDataHome, const char* home);
std::string userHelpFolder();

// The system help library, which the Debian package's trigger keeps current:
// /var/cache/lanternview.
std::string systemHelpFolder();

// The data folder of the installed program, PREFIX/share/lanternview, found from
// where the running program lies (PREFIX/bin), so a moved tree still finds it.
// A program run from its build folder, where that folder is missing, has the
// help built beside it (examples/) instead.
std::string installedHelpFolder();

}  // namespace lv

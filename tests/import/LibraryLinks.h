#pragma once
// Every card file of a folder read back as the viewer reads it: its problems
// as lvtool check lists them, and every link that leads nowhere (a card
// beyond the file, a card file that is not there, a keyword it lacks).

#include <string>
#include <vector>

namespace lv::import::test {

// One line per fault, "FILE: card N: what"; empty when every file is sound
// and every link resolves. Needs an installed PC.
std::vector<std::string> libraryFaults(const std::string& folder);

// The *.lvc files of the folder, sorted.
std::vector<std::string> cardFiles(const std::string& folder);

}  // namespace lv::import::test

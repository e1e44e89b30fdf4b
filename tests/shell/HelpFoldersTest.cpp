/*
 * Checks which help folders are listed, and in what order, for given search path, XDG and home
 * values handed in as plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/HelpFolders.h"

namespace lv {
namespace {

// Empty parts of the search path are dropped, so "::/a::rel:" gives just /a and rel. An empty or
// relative XDG value falls back to the home folder.
TEST(HelpFolders, SearchPathThenTheUserLibraryThenTheInstalledHelp) {
    const std::string installed = installedHelpFolder();
    const struct {
        const char* lvPath;
        const char* xdg;
        const char* home;
        std::vector<std::string> folders;
    } cases[] = {
        {nullptr, nullptr, "/home/u", {"/home/u/.local/share/lanternview", installed}},
        {"/a:/b", "/x", "/home/u", {"/a", "/b", "/x/lanternview", installed}},
        {"::/a::rel:", "", "/home/u", {"/a", "rel", "/home/u/.local/share/lanternview", installed}},
        {"", "relative", "/home/u", {"/home/u/.local/share/lanternview", installed}},
        {nullptr, nullptr, nullptr, {installed}},
        {nullptr, "/x", nullptr, {"/x/lanternview", installed}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helpFolders(c.lvPath, c.xdg, c.home), c.folders) << (c.lvPath ? c.lvPath : "(unset)");
}

}  // namespace
}  // namespace lv

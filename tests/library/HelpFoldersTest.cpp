/*
 * Checks which folders are searched for help, and in what order, by passing the environment values
 * as plain arguments, so the test neither reads nor changes the real environment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "library/HelpFolders.h"

namespace lv {
namespace {

// Empty entries of the search path are skipped, while a relative one such as "rel" is kept. An
// empty or relative xdg value counts as unset, and the home folder is used instead.
TEST(HelpFolders, SearchPathThenTheUserLibraryThenTheSystemLibraryThenTheInstalledHelp) {
    const std::string installed = installedHelpFolder();
    const std::string none = "/nonexistent/lanternview";  // a machine without the package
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
        EXPECT_EQ(helpFolders(c.lvPath, c.xdg, c.home, none), c.folders) << (c.lvPath ? c.lvPath : "(unset)");
    // The system library, where it is, comes after the user's.
    char system[] = "/tmp/lv-system-XXXXXX";
    // The system folder is listed only if it exists, so a real one is made; mkdtemp writes its
    // name over the X's.
    ASSERT_NE(mkdtemp(system), nullptr);
    EXPECT_EQ(helpFolders("/a", nullptr, "/home/u", system),
              (std::vector<std::string>{"/a", "/home/u/.local/share/lanternview", system, installed}));
    EXPECT_EQ(libraryFolders(nullptr, nullptr, system), std::vector<std::string>{system});
    rmdir(system);
}

}  // namespace
}  // namespace lv

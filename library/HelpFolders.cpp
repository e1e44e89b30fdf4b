/*
 * Builds the ordered lists of folders that help files are looked up in, from LVPATH, the data and
 * home folders, the system library and the place of the running program. The overloads with
 * parameters do the work and take null or an empty string as unset; those without read the
 * environment and pass it on. The full list takes in the library list, so a library added there
 * appears in both.
 */
#include "library/HelpFolders.h"

#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "pc/PcFiles.h"

#if !defined(LV_DATA_DIR) || !defined(LV_DATA_FROM_BIN)
#error "LV_DATA_DIR and LV_DATA_FROM_BIN are set by the build from the install prefix"
#endif

namespace lv {

namespace {

constexpr const char* kBuiltHelpFolder = "examples";

bool given(const char* v) { return v && *v; }

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string systemHelpFolder() { return "/var/cache/lanternview"; }

// Cuts the running program's path after its last slash and appends the way to the data folder: for
// /opt/bin/lv that is /opt/bin/ followed by LV_DATA_FROM_BIN.
std::string installedHelpFolder() {
    char program[kPathMax];
    // readlink does not end the path with a zero, so one byte is kept back for it.
    const ssize_t n = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0) return LV_DATA_DIR;
    program[n] = '\0';
    std::string folder(program);
    folder.erase(folder.rfind('/') + 1);
    // A program that was never installed runs in its build folder, where the
    // bundled help is built into examples/.
    const std::string installed = folder + LV_DATA_FROM_BIN;
    // The installed path also wins when neither folder exists, so the result may name a folder
    // that is not there.
    return isFolder(installed) || !isFolder(folder + kBuiltHelpFolder) ? installed : folder + kBuiltHelpFolder;
}

std::vector<std::string> helpFolders(const char* lvPath, const char* xdgDataHome, const char* home,
                                     const std::string& systemLibrary) {
    std::vector<std::string> folders;
    if (given(lvPath)) {
        std::string_view rest = lvPath;
        for (;;) {
            // In the last part colon is npos and substr takes all that remains. Empty parts, as in
            // "a::b", are dropped.
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty()) folders.emplace_back(folder);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (std::string& library : libraryFolders(xdgDataHome, home, systemLibrary)) folders.push_back(std::move(library));
    folders.push_back(installedHelpFolder());
    return folders;
}

std::vector<std::string> libraryFolders(const char* xdgDataHome, const char* home, const std::string& systemLibrary) {
    std::vector<std::string> folders;
    // The user's folder is listed whether or not it exists, the system's only when it does.
    if (std::string user = userHelpFolder(xdgDataHome, home); !user.empty()) folders.push_back(std::move(user));
    if (isFolder(systemLibrary)) folders.push_back(systemLibrary);
    return folders;
}

std::vector<std::string> libraryFolders() {
    return libraryFolders(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), systemHelpFolder());
}

std::string userHelpFolder(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is not valid and is ignored, as the base directory
    // rules say.
    if (given(xdgDataHome) && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/lanternview";
    if (given(home)) return std::string(home) + "/.local/share/lanternview";
    return {};
}

std::string userHelpFolder() { return userHelpFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::vector<std::string> helpFolders() {
    return helpFolders(std::getenv("LVPATH"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), systemHelpFolder());
}

}  // namespace lv

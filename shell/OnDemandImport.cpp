#include "shell/internal/OnDemandImport.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cardfile/ImportStamp.h"
#include "cardfile/Path.h"
#include "library/HelpFolders.h"
#include "pc/PcFiles.h"

extern char** environ;

namespace lv {

bool importOnDemand = true;

namespace {

bool turnedOff() {
    const char* off = std::getenv("LV_NO_IMPORT");
    return !importOnDemand || (off && *off);
}

// lvtool import FORMAT NAME --into LIBRARY, quiet: its answer is its status. True
// when it ran and made the card file.
bool runImport(const std::string& program, const char* format, const std::string& name,
               const std::string& library) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    std::vector<std::string> args{program, "import", format, name, "--into", library};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A library that exists must take new files; one that does not yet, its parent.
bool writable(const std::string& folder) {
    if (::access(folder.c_str(), F_OK) == 0) return ::access(folder.c_str(), W_OK) == 0;
    const std::size_t slash = folder.rfind(kPathSeparator);
    return slash == std::string::npos || slash == 0 || writable(folder.substr(0, slash));
}

// The lvtool that imports into the library, or why nothing can be imported now.
bool canImportInto(const std::string& library, std::string& program, ImportOutcome& why) {
    why = turnedOff() ? ImportOutcome::off : !writable(library) ? ImportOutcome::readOnly : ImportOutcome::noTool;
    if (why != ImportOutcome::noTool) return false;
    program = lvtoolProgram();
    return !program.empty() && ::access(program.c_str(), X_OK) == 0;
}

}  // namespace

std::string lvtoolProgram() {
    if (const char* given = std::getenv("LV_LVTOOL"); given && *given) return given;
    char self[kPathMax];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string folder(self, static_cast<std::size_t>(n));
    folder.erase(folder.rfind(kPathSeparator) + 1);
    return folder + "lvtool";
}

ImportOutcome importInstalled(const std::string& name) {
    if (turnedOff()) return ImportOutcome::off;
    const std::vector<std::string> libraries = libraryFolders();
    // A name that could be taken for an option, or a path, is not handed on.
    if (libraries.empty() || name.empty() || name[0] == '-' || name.find(kPathSeparator) != std::string::npos)
        return ImportOutcome::notInstalled;
    std::string program;
    if (ImportOutcome why{}; !canImportInto(libraries.front(), program, why)) return why;
    if (runImport(program, "info", name, libraries.front())) return ImportOutcome::imported;
    if (runImport(program, "man", name, libraries.front())) return ImportOutcome::imported;
    return ImportOutcome::notInstalled;
}

ImportOutcome importAgainIfChanged(const std::string& path) {
    // The system library is the package trigger's to keep current.
    const std::string library = userHelpFolder();
    const std::size_t base = library.size() + 1;
    if (library.empty() || path.size() <= base || path.compare(0, library.size(), library) != 0 ||
        path[library.size()] != kPathSeparator || path.find(kPathSeparator, base) != std::string::npos)
        return ImportOutcome::notInstalled;
    const std::string stamp = recordedStamp(library, path.substr(base));
    if (stamp.empty() || sourcesNow(stamp) != SourcesNow::changed) return ImportOutcome::notInstalled;
    const std::string format = stampImporter(stamp);
    if (format != "info" && format != "man") return ImportOutcome::notInstalled;
    std::string program;
    if (ImportOutcome why{}; !canImportInto(library, program, why)) return why;
    // The file it was imported from, by its path: the same document whatever the
    // search paths hold now.
    return runImport(program, format.c_str(), stampSources(stamp).front(), library) ? ImportOutcome::imported
                                                                                     : ImportOutcome::notInstalled;
}

std::string importAdvice(const std::string& name) {
    return "lvtool import info " + name + "  or  lvtool import man " + name;
}

}  // namespace lv

/*
 * Walks a folder and unlinks the files whose writer, probed by process id, is gone.
 */
#include "pc/EndedRuns.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lv {

void removeFilesOfEndedRuns(const std::string& folder, const WriterOfName& writerOf) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        // Signal 0 is not delivered; it only tests whether the process exists.
        const pid_t writer = writerOf(e->d_name);
        // A process of another user answers EPERM: it runs.
        if (writer <= 0 || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + '/' + e->d_name;
        struct stat st {};
        // lstat does not follow a symbolic link, so links are left alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid())
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

}  // namespace lv

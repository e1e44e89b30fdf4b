/*
 * Holds an exclusive flock on the file a path names, from a successful lock() until the object is
 * destroyed.
 */
#include "tools/common/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::tool {

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

bool FileLock::lock(const std::string& path, std::string& reason) {
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            reason = std::strerror(errno);
            return false;
        }
        int locked;
        // A signal may interrupt the wait; any other failure ends it.
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
        struct stat held {};
        struct stat named {};
        if (locked != 0 || ::fstat(fd, &held) != 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        // Device and inode together identify a file. If path names nothing by now, the next
        // round's open reports that.
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino) {
            // From here the destructor closes the descriptor; the earlier exits close it
            // themselves.
            fd_ = fd;
            ::clock_gettime(CLOCK_REALTIME, &since_);
            return true;
        }
        ::close(fd);  // replaced while waiting: lock the file that stands there now
    }
}

}  // namespace lv::tool

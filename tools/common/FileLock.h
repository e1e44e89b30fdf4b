#pragma once
// An exclusive lock on a file that is replaced by renaming a new copy over it:
// whoever holds it is the only lvtool reading and rewriting that file.

#include <ctime>
#include <string>

namespace lv::tool {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits until the file at path is this process's alone. A rename over the
    // file while waiting makes a new file that the old lock does not cover, so
    // the lock is taken again on what path names once it is had. False with the
    // system's reason when the file cannot be opened.
    bool lock(const std::string& path, std::string& reason);

    // When the lock was had (the system's clock).
    timespec since() const { return since_; }

private:
    int fd_ = -1;
    timespec since_{};
};

}  // namespace lv::tool

#include "tools/common/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/PosixFiles.h"
#include "tools/common/TempFile.h"

namespace lv::tool {

std::string cardFileName(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const bool hasExtension =
        name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
    return hasExtension ? name : name + ".lvc";
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string besideFile(const std::string& path, const std::string& name) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" + name : path.substr(0, slash + 1) + name;
}

bool isFile(const std::string& path) { return PosixFiles::kind(path.c_str()) == FileKind::file; }

std::string missingFolderMessage(const std::string& path) {
    const std::string folder = folderOf(path);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 || errno != ENOENT) return {};
    return path.substr(path.rfind('/') + 1) + ": the folder " + folder + " does not exist";
}

namespace {

// Reads fd to its end a piece at a time, handing each to take until take says
// stop; false with the reason when a read fails.
template <typename Take>
bool readChunks(int fd, std::string& reason, Take take) {
    unsigned char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        if (n == 0 || !take(buf, static_cast<std::size_t>(n))) return true;
    }
}

}  // namespace

bool fileHolds(const std::string& path, const std::vector<std::uint8_t>& bytes, bool& same,
               std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    same = true;
    std::size_t at = 0;
    const bool read = readChunks(fd, reason, [&](const unsigned char* chunk, std::size_t got) {
        if (got > bytes.size() - at || std::memcmp(chunk, bytes.data() + at, got) != 0)
            return same = false;
        at += got;
        return true;
    });
    ::close(fd);
    same = same && at == bytes.size();
    return read;
}

bool fileRead(const std::string& path, std::string& out, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        reason = std::strerror(EISDIR);
        return false;
    }
    out.clear();
    // Read into room for the whole file at once: growing by doubling would need
    // twice a large file's size just before the end.
    if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    const bool read = readChunks(fd, reason, [&](const unsigned char* chunk, std::size_t got) {
        out.append(reinterpret_cast<const char*>(chunk), got);
        return true;
    });
    ::close(fd);
    return read;
}

namespace {

// The file mode creation mask, read once before any thread starts: reading it
// sets it for a moment, which would give what another thread creates then the
// wrong mode.
const mode_t kCreationMask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

bool writeAndReplace(const std::string& path, const FilePieces& pieces, std::string& reason,
                     const struct stat* like, const ReplacingCopy& copy) {
    std::string temp;
    const int fd = tempCreate(path, temp, copy.mark);
    if (fd < 0) {
        const int error = errno;
        reason = error == ENOENT && !missingFolderMessage(path).empty()
                     ? "the folder " + folderOf(path) + " does not exist"
                     : std::string("cannot create a file beside it: ") + std::strerror(error);
        return false;
    }
    const auto removeTemp = [&] {
        ::unlink(temp.c_str());
        tempDone();
        return false;
    };
    const auto fail = [&](int err) {
        reason = std::strerror(err);
        ::close(fd);
        return removeTemp();
    };
    int writeError = 0;
    try {
        pieces([&](std::string_view piece) {
            for (std::size_t done = 0; done < piece.size() && writeError == 0;) {
                const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
                if (n >= 0) {
                    done += static_cast<std::size_t>(n);
                } else if (errno != EINTR) {
                    writeError = errno;
                }
            }
        });
    } catch (...) {
        ::close(fd);
        removeTemp();
        throw;
    }
    if (writeError != 0) return fail(writeError);
    if (like) {
        // Owner first: changing it may clear the set-id bits, which the mode then sets
        // again. A user who may not give the file away keeps it as their own.
        if (::fchown(fd, like->st_uid, like->st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), like->st_gid);
        if (::fchmod(fd, like->st_mode & 07777) != 0) return fail(errno);
    } else {
        // mkstemp makes the file private; a new file is as readable as any other.
        if (::fchmod(fd, 0666 & ~kCreationMask) != 0) return fail(errno);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        reason = std::strerror(errno);
        return removeTemp();
    }
    try {
        if (copy.accept && !copy.accept(temp, reason)) return removeTemp();
    } catch (...) {
        removeTemp();
        throw;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
        return removeTemp();
    }
    tempDone();
    // The rename itself reaches the disk with the folder.
    const int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

FilePieces whole(const void* data, std::size_t size) {
    return [=](const std::function<void(std::string_view)>& put) {
        put(std::string_view(static_cast<const char*>(data), size));
    };
}

}  // namespace

bool fileWriteReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string& reason, const struct stat* like) {
    return writeAndReplace(path, whole(data, size), reason, like, {kTempMark, {}});
}

bool fileWriteReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string& reason, const ReplacingCopy& copy) {
    return writeAndReplace(path, whole(data, size), reason, nullptr, copy);
}

bool fileWriteReplacing(const std::string& path, const FilePieces& pieces, std::string& reason) {
    return writeAndReplace(path, pieces, reason, nullptr, {kTempMark, {}});
}

}  // namespace lv::tool

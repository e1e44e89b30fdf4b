#include "pc/PosixFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lv {

namespace {

// Reads until count bytes are in buf or the file ends, through readSome(at, n,
// done), which reads at most n bytes to at, done bytes having been read: the bytes
// read, or -1 on an error (an interrupted read is tried again).
template <class ReadSome>
std::int32_t readFully(void* buf, std::size_t count, ReadSome readSome) {
    auto* p = static_cast<unsigned char*>(buf);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = readSome(p + done, count - done, done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int32_t>(done);
}

}  // namespace

bool PosixFiles::owns(int handle) const {
    const std::lock_guard<std::mutex> lock(handlesMutex_);
    return handles_.count(handle) != 0;
}

std::size_t PosixFiles::openCount() const {
    const std::lock_guard<std::mutex> lock(handlesMutex_);
    return handles_.size();
}

PosixFiles::~PosixFiles() {
    for (int fd : handles_) ::close(fd);
}

int PosixFiles::open(const char* name, OpenMode mode) {
    if (!name || !*name) return -1;
    // Non-blocking, so that a named pipe cannot hold the viewer waiting for a
    // writer before it is refused; a regular file, the only kind kept, reads and
    // writes alike with the flag or without it.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
    case OpenMode::readOnly: flags |= O_RDONLY; break;
    case OpenMode::readWrite: flags |= O_RDWR; break;
    case OpenMode::create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    int fd;
    do {
        fd = ::open(name, flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    // Only a regular file can be positioned in and has a length: directories, pipes
    // and devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const std::lock_guard<std::mutex> lock(handlesMutex_);
    handles_.insert(fd);
    return fd;
}

bool PosixFiles::close(int handle) {
    {
        const std::lock_guard<std::mutex> lock(handlesMutex_);
        if (handles_.erase(handle) == 0) return false;
    }
    // A descriptor is released even when close reports an error; retrying could close another.
    return ::close(handle) == 0;
}

std::int32_t PosixFiles::read(int handle, void* buf, std::uint16_t count) {
    if (!owns(handle)) return -1;
    return readFully(buf, count, [handle](unsigned char* at, std::size_t n, std::size_t) {
        return ::read(handle, at, n);
    });
}

std::int32_t PosixFiles::readAt(int handle, void* buf, std::size_t count, std::int32_t offset) {
    if (!owns(handle)) return -1;
    if (offset < 0) return kFileBadPosition;
    if (count > INT32_MAX) return -1;
    return readFully(buf, count, [handle, offset](unsigned char* at, std::size_t n, std::size_t done) {
        return ::pread(handle, at, n, static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
}

std::int32_t PosixFiles::write(int handle, const void* buf, std::uint16_t count) {
    if (!owns(handle)) return -1;
    const auto* p = static_cast<const unsigned char*>(buf);
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(handle, p + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (put == 0) break;   // no progress: the short count tells the caller
        done += static_cast<std::size_t>(put);
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t PosixFiles::seek(int handle, std::int32_t offset, SeekOrigin origin) {
    if (!owns(handle)) return -1;
    int whence = SEEK_SET;
    if (origin == SeekOrigin::current) whence = SEEK_CUR;
    if (origin == SeekOrigin::end) whence = SEEK_END;
    off_t pos = ::lseek(handle, offset, whence);
    if (pos < 0 || pos > INT32_MAX) return -1;
    return static_cast<std::int32_t>(pos);
}

FileKind PosixFiles::kind(const char* name) {
    struct stat st {};
    if (!name || !*name || ::stat(name, &st) != 0) return FileKind::none;
    if (S_ISREG(st.st_mode)) return FileKind::file;
    return S_ISDIR(st.st_mode) ? FileKind::directory : FileKind::none;
}

namespace {

// The name made absolute against the current directory, as text.
bool absoluteName(const char* name, std::string& joined) {
    if (name[0] == '/') {
        joined = name;
        return true;
    }
    std::vector<char> cwd(kPathMax);
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE || cwd.size() > (1u << 20)) return false;
        cwd.resize(cwd.size() * 2);
    }
    joined = std::string(cwd.data()) + "/" + name;
    return true;
}

}  // namespace

bool PosixFiles::fullPath(const char* name, char* out, std::size_t outSize) {
    if (!name || !*name) return false;
    std::string joined;
    if (!absoluteName(name, joined)) return false;
    // The longest leading part that exists is resolved by the file system (links
    // followed, so ".." after a link goes where it goes for every other program);
    // only the rest, which does not exist yet, is tidied as text.
    std::size_t cut = joined.size();
    for (;;) {
        const std::string head = joined.substr(0, cut);
        if (char* resolved = ::realpath(head.empty() ? "/" : head.c_str(), nullptr)) {
            const std::string dir = resolved;
            std::free(resolved);
            const std::string rest = joined.substr(cut);
            if (rest.find_first_not_of('/') == std::string::npos) {
                if (dir.size() + 1 > outSize) return false;
                std::memcpy(out, dir.c_str(), dir.size() + 1);
                return true;
            }
            return normalisePath(dir.c_str(), rest.c_str() + rest.find_first_not_of('/'), out,
                                 outSize);
        }
        if (cut == 0) return false;
        cut = joined.rfind('/', cut - 1);
        if (cut == std::string::npos) cut = 0;
    }
}

bool normalisePath(const char* dir, const char* name, char* out, std::size_t outSize) {
    if (!name || !*name || !out || outSize == 0) return false;
    std::string joined;
    if (name[0] != '/') {
        if (!dir || dir[0] != '/') return false;
        joined = dir;
        joined += '/';
    }
    joined += name;

    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < joined.size()) {
        std::size_t end = joined.find('/', i);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = end + 1;
    }
    std::string result;
    for (const auto& part : parts) result += "/" + part;
    if (result.empty()) result = "/";
    if (result.size() + 1 > outSize) return false;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

}  // namespace lv

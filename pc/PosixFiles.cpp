#include "pc/PosixFiles.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lv {

PosixFiles::~PosixFiles() {
    for (int fd : handles_) ::close(fd);
}

int PosixFiles::open(const char* name, OpenMode mode) {
    if (!name || !*name) return -1;
    // Non-blocking only for the open itself: a named pipe must not hold the viewer
    // waiting for a writer before it can be refused.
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
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    handles_.insert(fd);
    return fd;
}

bool PosixFiles::close(int handle) {
    if (handles_.erase(handle) == 0) return false;
    // A descriptor is released even when close reports an error; retrying could close another.
    return ::close(handle) == 0;
}

std::int32_t PosixFiles::read(int handle, void* buf, std::uint16_t count) {
    if (!handles_.count(handle)) return -1;
    auto* p = static_cast<unsigned char*>(buf);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(handle, p + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t PosixFiles::write(int handle, const void* buf, std::uint16_t count) {
    if (!handles_.count(handle)) return -1;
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
    if (!handles_.count(handle)) return -1;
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

bool PosixFiles::fullPath(const char* name, char* out, std::size_t outSize) {
    if (!name || !*name) return false;
    if (name[0] == '/') return normalisePath("/", name, out, outSize);
    std::vector<char> cwd(kPathMax);
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE || cwd.size() > (1u << 20)) return false;
        cwd.resize(cwd.size() * 2);
    }
    return normalisePath(cwd.data(), name, out, outSize);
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

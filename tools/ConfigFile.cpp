#include "tools/ConfigFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/ConfigBlock.h"

namespace lv::tool {

std::vector<std::size_t> configFind(std::string_view image) {
    // The pattern is taken from this program's own block, so no second copy of the
    // signature stands in any program file to be found by mistake.
    std::string pattern(config.signature, sizeof config.signature);
    pattern.append(config.product, sizeof config.product);

    std::vector<std::size_t> hits;
    for (std::size_t at = image.find(pattern); at != std::string_view::npos;
         at = image.find(pattern, at + 1))
        hits.push_back(at);
    return hits;
}

bool configWriteReplacing(const std::string& path, std::string_view image, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    std::string temp = path + ".lvtool-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        reason = std::string("cannot create a file beside it: ") + std::strerror(errno);
        return false;
    }
    const auto fail = [&](int err) {
        reason = std::strerror(err);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    for (std::size_t done = 0; done < image.size();) {
        const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Owner first: changing it may clear the set-id bits, which the mode then sets
    // again. A user who may not give the file away keeps it as their own.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(fd, st.st_mode & 07777) != 0) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace lv::tool

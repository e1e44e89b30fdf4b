// The system calls lvtool check makes for a linked file, made alone for each file
// named: open, fstat, one read of the two headers, the length, one read at the
// keyword index's root, close. bench/check_links.py times it beside lvtool, so that
// the kernel's share of a linked file is measured in the same run.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t kHeaders = 134;    // the file header and the card file header
constexpr std::size_t kRootOffset = 16;  // of the keyword root in the file header
constexpr std::size_t kWindow = 4096;    // at most what the chain reader reads at once

off_t le32(const unsigned char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | p[i];
    return static_cast<off_t>(v);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned char headers[kHeaders];
    unsigned char window[kWindow];
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0 ||
            pread(fd, headers, kHeaders, 0) != static_cast<ssize_t>(kHeaders)) {
            std::fprintf(stderr, "file_calls: %s cannot be read\n", argv[i]);
            return 1;
        }
        const off_t length = lseek(fd, 0, SEEK_END);
        const off_t root = le32(headers + kRootOffset);
        if (root > 0 && root < length) {
            const off_t rest = length - root;
            const auto want =
                rest < static_cast<off_t>(kWindow) ? static_cast<std::size_t>(rest) : kWindow;
            if (pread(fd, window, want, root) < 0) return 1;
        }
        close(fd);
    }
    return 0;
}

/*
 * Maps a regular file read-only for as long as one object lives, and hands the mapping on when
 * that object is moved. The constructor ends as opened, as missing, or as neither, for a path that
 * exists but is no regular file or cannot be mapped. A non-null base_ is what tells the destructor
 * and the move assignment that there is something to unmap.
 */
#include "cardfile/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace lv {

MappedFile::MappedFile(const std::string& path, bool populate) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing_ = errno == ENOENT;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // mmap refuses a length of zero, so an empty file counts as opened with a null base_ and
        // size 0.
        if (st.st_size == 0) {
            opened_ = true;
        } else {
            void* base = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                                MAP_PRIVATE | (populate ? MAP_POPULATE : 0), fd, 0);
            if (base != MAP_FAILED) {
                base_ = base;
                size_ = static_cast<std::size_t>(st.st_size);
                opened_ = true;
            }
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (base_) ::munmap(base_, size_);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      opened_(std::exchange(other.opened_, false)),
      missing_(std::exchange(other.missing_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The old mapping has to go before its address and length are overwritten, as nothing else
        // remembers them.
        if (base_) ::munmap(base_, size_);
        base_ = std::exchange(other.base_, nullptr);
        size_ = std::exchange(other.size_, 0);
        opened_ = std::exchange(other.opened_, false);
        missing_ = std::exchange(other.missing_, false);
    }
    return *this;
}

}  // namespace lv

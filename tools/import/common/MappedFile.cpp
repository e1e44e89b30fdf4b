/*
 * Maps a regular file on construction and unmaps it on destruction; a failure at any step leaves
 * the members at their defaults, so opened() is false and text() empty.
 */
#include "tools/import/common/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::import {

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // mmap refuses a length of zero, so an empty file counts as opened without a mapping.
        if (st.st_size == 0) {
            opened_ = true;
        } else {
            void* base = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                                MAP_PRIVATE, fd, 0);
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

}  // namespace lv::import

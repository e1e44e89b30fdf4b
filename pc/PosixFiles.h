#pragma once
// DOS-style binary file services over POSIX, shared by every PC. Handles are
// the descriptors this object opened; any other handle is refused. Threads may
// use the services at once (lvtool's imports check their files side by side).

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

#include "pc/PcFiles.h"

namespace lv {

class PosixFiles {
public:
    PosixFiles() = default;
    PosixFiles(const PosixFiles&) = delete;
    PosixFiles& operator=(const PosixFiles&) = delete;
    ~PosixFiles();   // closes whatever is still open

    // readOnly / readWrite open an existing file, create truncates or makes it (0644).
    // Directories are refused. -1 on failure.
    int open(const char* name, OpenMode mode);
    bool close(int handle);
    // Reads until count bytes or the end of the file; -1 on failure.
    std::int32_t read(int handle, void* buf, std::uint16_t count);
    std::int32_t write(int handle, const void* buf, std::uint16_t count);
    // Reads until count bytes or the end of the file from offset, the position
    // unchanged; -1 on failure, kFileBadPosition for a negative offset.
    std::int32_t readAt(int handle, void* buf, std::size_t count, std::int32_t offset);
    // The new position; -1 on failure or when it does not fit 31 bits.
    std::int32_t seek(int handle, std::int32_t offset, SeekOrigin origin);

    std::size_t openCount() const;

    // Absolute path of name against the current directory: the part that exists as
    // the file system resolves it (links followed), the rest normalised as text.
    static bool fullPath(const char* name, char* out, std::size_t outSize);
    // A regular file (what open accepts), a directory, or none (missing, or a pipe
    // or device).
    static FileKind kind(const char* name);

private:
    bool owns(int handle) const;

    mutable std::mutex handlesMutex_;  // over handles_ alone, never held over a call
    std::set<int> handles_;
};

// Lexical normalisation: a relative name is taken from dir (absolute); "." and
// ".." are resolved ("/.." stays "/"), repeated and trailing "/" collapse, case
// is kept and no link is followed. False for an empty name, a relative name
// without an absolute dir, or a result that does not fit outSize with its zero.
bool normalisePath(const char* dir, const char* name, char* out, std::size_t outSize);

}  // namespace lv

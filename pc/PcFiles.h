#pragma once
// The PC's DOS services: binary files, full paths, what a name stands for, and
// the heap. The card file readers and writer need nothing else, and a tool
// installs nothing else (HostFiles); tests inject their faults here (MemoryPc).

#include <cstddef>
#include <cstdint>

namespace lv {

// In-memory path buffers are sized for POSIX paths, not for DOS's 80 bytes.
constexpr std::size_t kPathMax = 4096;

// fileReadAt's answer for an offset that is no place in a file.
constexpr std::int32_t kFileBadPosition = -2;

enum class OpenMode : std::uint8_t { readOnly, readWrite, create };
enum class SeekOrigin : std::uint8_t { start, current, end };
// What a name stands for, as the DOS file attributes tell it: nothing, a file, a folder.
enum class FileKind : std::uint8_t { none, file, directory };

class PcFiles {
public:
    virtual ~PcFiles() = default;

    // DOS files, binary. Handles are >= 0; failures give -1 (or false).
    virtual int fileOpen(const char* name, OpenMode mode) = 0;
    virtual bool fileClose(int handle) = 0;
    virtual std::int32_t fileRead(int handle, void* buf, std::uint16_t count) = 0;
    virtual std::int32_t fileWrite(int handle, const void* buf, std::uint16_t count) = 0;
    virtual std::int32_t fileSeek(int handle, std::int32_t offset, SeekOrigin origin) = 0;
    // Reads up to count bytes at offset from the start, leaving the file position
    // alone (one call, where a seek and a read would take two): the bytes read,
    // fewer at the end of the file; -1 when the read fails, kFileBadPosition when
    // offset is no place in a file.
    virtual std::int32_t fileReadAt(int handle, void* buf, std::size_t count,
                                    std::int32_t offset) = 0;
    // Canonical absolute path of a name, whether or not the file exists.
    // False when the name cannot be completed or the result does not fit.
    virtual bool fullPath(const char* name, char* out, std::size_t outSize) = 0;
    // Whether name is a file that can be opened for reading, a folder, or neither.
    virtual FileKind fileKind(const char* name) = 0;

    // Heap: null when exhausted.
    virtual void* heapAlloc(std::size_t bytes) = 0;
    virtual void heapFree(void* block) = 0;
};

// The files and heap the program uses; installed before anything reads a file.
PcFiles& pcFiles();
void installFiles(PcFiles& files);

}  // namespace lv

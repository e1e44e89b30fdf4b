#pragma once
// Files and heap as every real run has them: files through POSIX, the heap
// through malloc. lvtool installs them alone; lv beside its TerminalPc.

#include <cstddef>
#include <cstdint>

#include "pc/PcFiles.h"
#include "pc/PosixFiles.h"

namespace lv {

class HostFiles : public PcFiles {
public:
    int fileOpen(const char* name, OpenMode mode) override { return files_.open(name, mode); }
    bool fileClose(int handle) override { return files_.close(handle); }
    std::int32_t fileRead(int handle, void* buf, std::uint16_t count) override {
        return files_.read(handle, buf, count);
    }
    std::int32_t fileWrite(int handle, const void* buf, std::uint16_t count) override {
        return files_.write(handle, buf, count);
    }
    std::int32_t fileSeek(int handle, std::int32_t offset, SeekOrigin origin) override {
        return files_.seek(handle, offset, origin);
    }
    std::int32_t fileReadAt(int handle, void* buf, std::size_t count,
                            std::int32_t offset) override {
        return files_.readAt(handle, buf, count, offset);
    }
    bool fullPath(const char* name, char* out, std::size_t outSize) override {
        return PosixFiles::fullPath(name, out, outSize);
    }
    FileKind fileKind(const char* name) override { return PosixFiles::kind(name); }
    void* heapAlloc(std::size_t bytes) override;
    void heapFree(void* block) override;

private:
    PosixFiles files_;
};

}  // namespace lv

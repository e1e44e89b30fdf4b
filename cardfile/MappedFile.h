#pragma once
// A file's bytes mapped read-only, unmapped with the object: a large file read
// whole (the library index, the import record, a part of the directory) costs
// neither a copy nor memory of its own. Only for files that are replaced by
// renaming, never rewritten in place, as the library's are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lv {

class MappedFile {
public:
    MappedFile() = default;
    // Not there (missing()), a folder or unreadable: not opened, and no bytes.
    // populate: every page read in at once, for a file that is read nearly whole.
    explicit MappedFile(const std::string& path, bool populate = false);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool opened() const { return opened_; }
    bool missing() const { return missing_; }
    std::string_view text() const { return {static_cast<const char*>(base_), size_}; }
    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(base_); }
    std::size_t size() const { return size_; }

private:
    void* base_ = nullptr;
    std::size_t size_ = 0;
    bool opened_ = false;
    bool missing_ = false;
};

}  // namespace lv

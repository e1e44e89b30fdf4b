#pragma once
// A file's bytes mapped read-only, unmapped with the object: a large file read
// once whole (the record of the library, a part of its directory) costs neither
// a copy nor memory of its own. Only for files that are replaced by renaming,
// never rewritten in place, as the library's are.

#include <cstddef>
#include <string>
#include <string_view>

namespace lv::import {

class MappedFile {
public:
    MappedFile() = default;
    // Not there (or a folder, or unreadable): not opened, and no text.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool opened() const { return opened_; }
    std::string_view text() const { return {static_cast<const char*>(base_), size_}; }

private:
    void* base_ = nullptr;
    std::size_t size_ = 0;
    bool opened_ = false;
};

}  // namespace lv::import

#pragma once
// Whole files for lvtool: read at once, written beside the target and renamed
// over it, so that a failed write never leaves a partial file.

#include <sys/stat.h>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::tool {

// A card file name as the viewer takes it: ".lvc" added when the last component has
// no extension.
std::string cardFileName(const std::string& name);

// The folder a file lies in: "." for a bare name, "/" for a file at the root.
std::string folderOf(const std::string& path);

// name in the folder path lies in: "./name" beside a bare name, "/name" beside a file at
// the root.
std::string besideFile(const std::string& path, const std::string& name);

// Whether path names a regular file (links followed), as the viewer opens one.
bool isFile(const std::string& path);

// "NAME: the folder DIR does not exist" when the folder a file is to be written
// in is missing; empty when it is there.
std::string missingFolderMessage(const std::string& path);

// False with a reason (the system's message) when the file cannot be read.
bool fileRead(const std::string& path, std::string& out, std::string& reason);

// Whether the file holds exactly these bytes (`same`), read a piece at a time
// rather than into memory whole. False with a reason when it cannot be read.
bool fileHolds(const std::string& path, const std::vector<std::uint8_t>& bytes, bool& same,
               std::string& reason);

// The new file takes the owner, group and mode of `like` when given (a rewritten
// program keeps its mode), else the mode a newly created file gets.
bool fileWriteReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string& reason, const struct stat* like = nullptr);

// The copy written beside the file: how it is named, and what it must pass
// before it replaces the file.
struct ReplacingCopy {
    std::string mark;  // between the file's name and six random characters
    // Given the copy's name once it is written and closed (the data is not read
    // again, so it may let the data go); false with a reason leaves the file as
    // it was. Empty: every copy passes.
    std::function<bool(const std::string& copy, std::string& reason)> accept;
};

// As above, the new file with the mode a newly created file gets.
bool fileWriteReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string& reason, const ReplacingCopy& copy);

// The same with the file's bytes made as they are written: pieces(put) calls
// put for each piece in order, so that the whole need never be in memory.
using FilePieces = std::function<void(const std::function<void(std::string_view)>& put)>;
bool fileWriteReplacing(const std::string& path, const FilePieces& pieces, std::string& reason);

}  // namespace lv::tool

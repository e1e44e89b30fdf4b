#pragma once
// Files for tests: a temporary folder that removes itself, and whole files
// written and read back.

#include <cstdint>
#include <string>
#include <vector>

namespace lv::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

// Writes bytes to dir/name (replacing it) and returns that path. Fails the
// running test (and throws) when the file cannot be written.
std::string writeBytes(const std::vector<std::uint8_t>& bytes, const std::string& dir,
                       const std::string& name);

// The whole contents of a file (empty when it cannot be read).
std::vector<std::uint8_t> readBytes(const std::string& path);

}  // namespace lv::test

#pragma once
// A manual tree (man1, man8...) in a fresh temporary folder, removed with the
// object, with pages written plain or gzip-compressed.

#include <string>

namespace lv::import::test {

class ManTree {
public:
    ManTree();
    ~ManTree();
    ManTree(const ManTree&) = delete;
    ManTree& operator=(const ManTree&) = delete;

    const std::string& root() const { return root_; }
    // relative: "man1/ls.1"
    void write(const std::string& relative, const std::string& text) const;
    void writeGzip(const std::string& relative, const std::string& text) const;

private:
    std::string root_;
};

}  // namespace lv::import::test

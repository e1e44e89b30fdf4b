/*
 * Each object makes its own folder when constructed and deletes it with all its contents when
 * destroyed. Both writers put pages below that root and create the parent folders first, so pages
 * can be written in any order.
 */
#include "ManTree.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lv::import::test {

namespace fs = std::filesystem;

ManTree::ManTree() {
    // A writable array, because mkdtemp puts the chosen name over the X characters in place.
    char tmpl[] = "/tmp/lv-mantree-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
    root_ = tmpl;
}

ManTree::~ManTree() { fs::remove_all(root_); }

void ManTree::write(const std::string& relative, const std::string& text) const {
    const fs::path p = root_ + '/' + relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

void ManTree::writeGzip(const std::string& relative, const std::string& text) const {
    const fs::path p = root_ + '/' + relative;
    fs::create_directories(p.parent_path());
    gzFile f = gzopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
    gzclose(f);
}

}  // namespace lv::import::test

#pragma once
// The roff source of a manual page as the formatter is to read it: the file
// decompressed, and every `.so` request replaced by the file it names, which
// is how a page that only points at another one (a stub) gets its text.

#include <string>
#include <vector>

namespace lv::import::man {

struct ManSource {
    std::string text;                  // roff, as the page's bytes are
    std::vector<std::string> files;    // the page file and every file it included
    std::vector<std::string> refused;  // `.so` names of files outside the tree, left out
};

// Reads a page file, gzip-compressed or not. `root` is the manual tree, against
// which `.so` names are taken (a name that is not found there is tried beside
// the page, and with .gz added). A page includes only files of its tree, as
// their real paths say: any other file (`.so /etc/passwd`) is left out and
// noted in `refused`. False with a reason when a file cannot be read, is not
// installed or the inclusions nest too deep (a page that includes itself).
bool readManSource(const std::string& path, const std::string& root, ManSource& out,
                   std::string& reason);

}  // namespace lv::import::man

/*
 * Resolves a name to a card file by asking the file services what each candidate is, stopping at
 * the first regular file.
 */
#include "cardfile/FindFile.h"

#include "cardfile/Path.h"
#include "pc/PcFiles.h"

namespace lv {

namespace {

// The name, or the name with the extension, when it is a file.
bool findIn(const std::string& name, std::string& path) {
    if (isFile(name)) {
        path = name;
        return true;
    }
    const std::string withExt = name + kCardFileExt;
    if (!isFile(withExt)) return false;
    path = withExt;
    return true;
}

}  // namespace

bool isFile(const std::string& name) { return pcFiles().fileKind(name.c_str()) == FileKind::file; }

Found findCardFile(const std::string& name, const std::vector<std::string>& folders,
                   std::string& path) {
    if (name.empty()) return Found::none;
    if (findIn(name, path)) return Found::file;
    if (name.find(kPathSeparator) == std::string::npos) {
        for (const std::string& folder : folders)
            if (findIn(folder + kPathSeparator + name, path)) return Found::file;
    }
    // Asked last, so a folder named like the wanted file does not hide it: with a folder help and
    // a file help.lvc, the search has already returned the file.
    return pcFiles().fileKind(name.c_str()) == FileKind::directory ? Found::directory : Found::none;
}

}  // namespace lv

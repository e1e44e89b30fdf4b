#pragma once
// Finding and reading info files: the manuals along INFOPATH, each plain or
// gzip-compressed, and the subfiles of a split manual beside its main file.

#include <string>
#include <vector>

namespace lv::import::info {

// The folders of INFOPATH (colon-separated; an empty entry stands for the
// defaults), or /usr/share/info and /usr/local/share/info when it is unset.
std::vector<std::string> infoPath();

// The file of manual `name` in one of the folders: NAME.info, NAME, each also
// with .gz; empty when there is none.
std::string findManual(const std::string& name, const std::vector<std::string>& folders);

// A subfile named in the indirect table, beside the main file (also with .gz).
std::string findSubfile(const std::string& mainFile, const std::string& name);

// The main file and the subfiles beside it (NAME.info-1, -2..., also .gz), in
// the order of their numbers.
std::vector<std::string> manualFiles(const std::string& mainFile);

// The name a manual is known by and imported as: the file name without folder,
// .gz and .info ("coreutils" for coreutils.info.gz).
std::string manualName(const std::string& pathOrName);

// Every manual in the folders, each name once (the first folder wins), sorted:
// the files ending in .info or .info.gz, without the subfiles of split manuals.
std::vector<std::string> listManuals(const std::vector<std::string>& folders);

// The dir files of the folders that have one.
std::vector<std::string> listDirFiles(const std::vector<std::string>& folders);

}  // namespace lv::import::info

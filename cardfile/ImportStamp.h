#pragma once
// What each card file of a help library was made from: the file .import-stamps in
// the library, one line a card file, "NAME.lvc<TAB>STAMP" (a tab, line end or
// backslash in either written \t, \n, \\), sorted by name. A stamp is the
// importer's name and version and its settings ("info 3", "man-2 /usr/bin/groff
// width 78"), then " PATH:SIZE:SECONDS.NANOSECONDS:INODE" for each source (its
// size, modification time and inode as stat gives them: a file renamed into
// place, as a package upgrade does, is another file even at the same size and
// time), the first of them the file that was imported. lvtool writes the file; lv reads it to import
// again what changed since.

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace lv {

inline constexpr const char* kImportStampsName = ".import-stamps";

// A field of a line of the file, and back.
std::string stampField(std::string_view text);
std::string unstampField(std::string_view field);

// The stamp of sources as they are now (relative paths taken against the current
// folder). Empty when a source cannot be read.
std::string sourceStamp(const std::vector<std::string>& sources, std::string_view importer);

// Appends the piece of a stamp for one source as stat gave it:
// " PATH:SIZE:SECONDS.NANOSECONDS:INODE" (PATH absolute).
void appendSourcePiece(std::string& stamp, std::string_view path, const struct stat& st);

// The paths of a stamp's sources, the imported file first.
std::vector<std::string> stampSources(std::string_view stamp);

// The importer a stamp names: its first letters ("info", "man").
std::string stampImporter(std::string_view stamp);

enum class SourcesNow { same, changed, gone };

// Whether the sources of the stamp are still as it records them (one stat each):
// gone when one of them is no longer there.
SourcesNow sourcesNow(std::string_view stamp);

// The stamp the library records for the card file ("ls.1.lvc"), read from the
// library's stamps file with a few positioned reads. Empty when there is none.
std::string recordedStamp(const std::string& library, std::string_view cardFile);

}  // namespace lv

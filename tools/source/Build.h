#pragma once
// lvtool build: a card source compiled into a card file, with every limit of
// the viewer checked on the encoded texts.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/Compile.h"
#include "tools/common/Diagnostics.h"
#include "tools/source/SourceModel.h"

namespace lv::tool {

// The source compiled, or nothing when diag holds errors. defaultTitle: see
// parseSource.
std::optional<CompiledCardFile> buildCardFile(std::string_view source,
                                              std::string_view defaultTitle, Diagnostics& diag);

// The second half of buildCardFile: a source parsed without errors compiled,
// for a caller that lets go of the source's text once it is parsed.
std::optional<CompiledCardFile> buildParsed(const ParsedSource& src, Diagnostics& diag);

// The window title a source without @title gets: its file name without folder
// and extension.
std::string titleFromPath(const std::string& path);

// path with the extension of its file name replaced by extension (".lvc"), or
// extension added when the name has none.
std::string pathWithExtension(const std::string& path, const char* extension);

// SOURCE with its extension replaced by .lvc (added when it has none).
std::string defaultOutputPath(const std::string& source);

// Reads sourcePath, builds, writes output (empty: the default). Messages go to
// err. 0, or 1 after any error (and, with warningsAsErrors, any warning); an
// output file exists only after success.
int buildCommand(const std::string& sourcePath, const std::string& output, bool warningsAsErrors,
                 std::ostream& err);

}  // namespace lv::tool

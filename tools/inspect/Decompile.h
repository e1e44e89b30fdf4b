#pragma once
// lvtool decompile: a card source written from a card file, such that building
// it gives the same bytes. Card names are not stored in a card file; they are
// made from the card titles where a title is a valid and unique name, else
// card-N.

#include <ostream>
#include <string>
#include <vector>

#include "tools/inspect/Scan.h"

namespace lv::tool {

struct DecompiledSource {
    std::string text;                 // the source, UTF-8
    std::vector<std::string> notes;   // what the source cannot say as the file has it
};

DecompiledSource decompileScan(const CardFileScan& scan);

// The names decompile gives the cards, in card order.
std::vector<std::string> inventCardNames(const CardFileScan& scan);

// FILE with its extension replaced by .lvs (added when it has none).
std::string defaultSourcePath(const std::string& file);

// Writes the source (output empty: the default, which must not exist yet) and
// builds it again in memory to compare. 0 when it builds back to the same
// bytes; 1 when the file could not be read whole or the source does not
// reproduce it (the source is written all the same when it could be made; err
// says why). Needs an installed PC.
int decompileCommand(const std::string& path, const std::string& output, std::ostream& err);

}  // namespace lv::tool

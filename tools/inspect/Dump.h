#pragma once
// lvtool dump: a card file shown for a person, stable enough to compare two
// dumps line by line.

#include <ostream>
#include <string>

#include "tools/inspect/Scan.h"

namespace lv::tool {

// The headers, the button bar, the card list with links and targets, the
// keyword index in its order, and the text of card `card` (1-based; 0: every
// card).
void dumpScan(const CardFileScan& scan, std::size_t card, std::ostream& out);

// 0, or 1 when the file has parts that cannot be read (listed on err) or the
// card asked for does not exist. Needs an installed PC.
int dumpCommand(const std::string& path, long card, std::ostream& out, std::ostream& err);

}  // namespace lv::tool

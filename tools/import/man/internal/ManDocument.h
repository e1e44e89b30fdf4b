#pragma once
// A formatted manual page as a document: a node for each section, in reading
// order, with every reference to an installed page a link into its card file,
// the options the page describes and its names as keywords.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import/common/Document.h"

namespace lv::import::man {

// The card file of an installed page (without .lvc: "ls.1"), or empty when
// the page is not installed, so that its reference stays text.
using PageCardFile = std::function<std::string(std::string_view name, std::string_view section)>;

struct ManDocument {
    Document doc;
    std::string description;  // the NAME line after its dash: "list directory contents"
};

// title: "ls(1)"; self: the page's own card file, whose references become
// links to its first card.
ManDocument manDocument(const std::string& title, const std::string& self,
                        const std::vector<std::string>& lines, const PageCardFile& cardFile);

}  // namespace lv::import::man

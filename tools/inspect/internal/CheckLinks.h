#pragma once
// Links into other card files, followed as the viewer follows them: the named file
// beside the checked one, and there the card number or the keyword.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/inspect/CardText.h"
#include "tools/inspect/Scan.h"

namespace lv::tool {

// The links into other files of the checked file, gathered from its texts as check
// reads them, then followed: grouped by the file they name, so that each linked file
// is read once, only as far as its links need, and let go before the next. The time
// grows with the number of files, the memory with the largest of them.
class FileLinks {
public:
    // The links of a text (the button bar or a card) that lies at where, offset at.
    void gather(const std::string& where, std::int32_t at, const TextMarkup& text);

    // One warning a link, in the order of the links: the file it names is missing or
    // no card file, or has no such card or keyword. path is the checked file, whose
    // folder the links start from.
    std::vector<Problem> warnings(const std::string& path) const;

private:
    struct Part {
        std::string where;
        std::int32_t at;
    };

    struct Link {
        std::size_t part;
        std::string hidden;
        std::int16_t flags;
        std::int16_t number;
        std::string keyword;
    };

    std::vector<Part> parts_;
    std::vector<Link> links_;
    // The links by the name they give, with the extension the viewer adds: all lie in
    // the folder of the checked file, so one name is one file.
    std::unordered_map<std::string, std::vector<std::size_t>> byName_;
};

// The name a link gives, as the viewer reads it: in the folder of path, ".lvc" added
// when its last component has no extension.
std::string linkedFilePath(const std::string& path, const std::string& name);

}  // namespace lv::tool

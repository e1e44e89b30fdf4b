#pragma once
// What a card source says, ready for the compiler: the CardFileDraft and, beside
// it, where each part stands in the source (for messages after encoding and for
// warnings that need the whole file).

#include <cstdint>
#include <string>
#include <vector>

#include "codec/Compile.h"
#include "tools/common/Diagnostics.h"

namespace lv::tool {

struct SourceLink {
    SourcePos at;          // its '['
    std::int16_t target = 0;
};

struct SourceCard {
    std::string name;
    SourcePos at;          // its @card directive
    SourcePos defaultAt;   // its @default directive; line 0 when there is none
    std::vector<SourceLink> links;
    std::vector<int> lineNumbers;  // source line of each card line
};

struct ParsedSource {
    CardFileDraft fileDraft;
    std::vector<SourceCard> cards;     // one per fileDraft.cards entry
    std::vector<SourcePos> keywordAt;  // one per fileDraft.keywords entry
    std::vector<SourceLink> barLinks;
    SourcePos barAt;                  // the @bar directive; line 0 when there is none
    SourcePos sizeAt;                 // the @size directive; line 0 when there is none
};

}  // namespace lv::tool

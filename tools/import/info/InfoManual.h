#pragma once
// An info manual read whole: its main file and, for a split manual, the
// subfiles of its indirect table; every node found by its header (the tag
// table serves only to place anchors and to name nodes quickly); text brought to
// UTF-8 from the encoding the manual declares.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tools/import/common/Directory.h"
#include "tools/import/info/NodeId.h"

namespace lv::import::info {

struct RawNode {
    NodeHeader header;
    std::string text;   // after the header line, UTF-8
};

struct RawAnchor {
    std::string name;
    std::size_t node = 0;
    std::size_t line = 0;  // line of the node's text
};

struct Manual {
    std::string name;                 // as imported: "coreutils"
    std::vector<std::string> files;   // what was read, main file first
    std::vector<RawNode> nodes;       // in file order
    std::vector<RawAnchor> anchors;
    std::vector<DirSection> dirSections;  // the manual's INFO-DIR-SECTION entries
    std::string encoding;             // as declared; empty when the manual declares none
    std::vector<std::string> warnings;
};

// False with a reason when the main file or a subfile cannot be read.
bool readManual(const std::string& path, Manual& out, std::string& reason);

// The names of the nodes and anchors of a manual, from its tag table when it
// has one (else from its headers). Empty when it cannot be read.
std::set<std::string> readNodeNames(const std::string& path);

// Entries of a directory menu: "* Label: (manual)Node.  Description" lines,
// descriptions continued on indented lines. In a dir file (dirFile set) a line
// of text at the left margin starts a section; in a manual's preamble
// INFO-DIR-SECTION does.
std::vector<DirSection> readDirEntries(const std::string& text, bool dirFile);

}  // namespace lv::import::info

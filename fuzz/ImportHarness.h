#pragma once
// lvtool import on untrusted documentation: the input's first byte picks the
// format (even: Markdown, odd: an info manual), the rest is the file. What must
// hold: the import ends with status 0 or 1; a failure says why and writes
// nothing; a success writes a card file that check finds sound and the viewer
// loads every card of; no message holds a raw control byte; no file is left
// open.

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cardview/CardLoad.h"
#include "fuzz/Harness.h"
#include "shell/internal/Start.h"
#include "tools/import/ImportCommand.h"
#include "tools/inspect/Check.h"
#include "tools/inspect/Scan.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv::fuzz {

inline std::string runImport(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const bool info = (data[0] & 1) != 0;
    // No installed manual is read for the references of the input.
    ::setenv("INFOPATH", scratchDir().c_str(), 1);
    const std::string source = writeScratch(info ? "m.info" : "m.md", data + 1, size - 1);
    const std::string card = scratchDir() + "/m.lvc";
    std::remove(card.c_str());

    FreshPc fresh;
    std::ostringstream out, err;
    const int status = import::importCommand({info ? "info" : "md", source, "-o", card}, out, err);
    const std::string said = out.str() + err.str();
    for (const char c : said) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F) return "a message holds a raw control byte: " + said;
    }
    struct stat st {};
    const bool written = ::stat(card.c_str(), &st) == 0;
    if (status == 1) {
        if (err.str().empty()) return "a failed import says nothing";
        if (written) return "a failed import wrote a card file";
        return {};
    }
    if (status != 0) return "import gave status " + std::to_string(status) + ": " + said;
    if (!written) return "a successful import wrote no card file";
    if (fresh.machine.openFiles() != 0) return "the import left a file open";

    for (const tool::Problem& p : tool::checkScan(tool::scanCardFile(card)))
        return "check finds an imported file unsound: " + tool::problemLine(card, p);
    if (viewerStart(viewer, card.c_str(), 25, 0) != 1) return "the viewer cannot load an imported file";
    if (cardFileReopen(viewer) < 0) return "the viewer cannot reopen an imported file";
    for (int n = 0; n < viewer.hdr.cardCount; ++n) {
        viewer.pos.card = static_cast<std::int16_t>(n);
        if (const Status s = cardLoad(viewer); s < 0)
            return "the viewer cannot load card " + std::to_string(n) + " of an imported file: " + std::to_string(s);
    }
    cardFileClose(viewer);
    return {};
}

}  // namespace lv::fuzz

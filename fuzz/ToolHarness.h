#pragma once
// lvtool on untrusted input: check, dump and decompile of a card file given as
// bytes, and the card source reader and build of a source given as bytes.
// What must hold: the source decompiled from a file that check finds sound, and
// that decompile has no notes about, builds (to the same bytes only when the
// file's prefix code is the one build would choose, which decompile itself
// checks); whatever build writes, check finds sound and the viewer loads every
// card of.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "cardview/CardLoad.h"
#include "fuzz/Harness.h"
#include "shell/internal/Start.h"
#include "tools/inspect/Check.h"
#include "tools/inspect/Decompile.h"
#include "tools/inspect/Dump.h"
#include "tools/inspect/Scan.h"
#include "tools/source/Build.h"
#include "tools/source/SourceParser.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv::fuzz {

inline std::string runLvtool(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeScratch("t.lvc", data, size);
    FreshPc fresh;
    std::ostringstream out;
    const int checked = tool::checkCommand(path, out, out);
    const int dumped = tool::dumpCommand(path, 0, out, out);
    if (checked != 0 && checked != 1) return "check gave " + std::to_string(checked);
    if (dumped != 0 && dumped != 1) return "dump gave " + std::to_string(dumped);
    if (fresh.machine.openFiles() != 0) return "check or dump left the file open";

    const tool::CardFileScan scan = tool::scanCardFile(path);
    const bool sound = tool::checkScan(scan).empty();
    if (sound != (checked == 0)) return "check's status does not match its problems";
    const tool::DecompiledSource source = tool::decompileScan(scan);
    if (!sound || !source.notes.empty()) return {};
    tool::Diagnostics diag("t.lvs");
    const auto built = tool::buildCardFile(source.text, "t", diag);
    if (!built) {
        std::ostringstream why;
        diag.print(why);
        return "the decompiled source of a sound file does not build: " + why.str();
    }
    if (tool::decompileCommand(path, scratchDir() + "/t.lvs", out) == 0 &&
        built->layout.image != std::vector<std::uint8_t>(data, data + size))
        return "decompile says the source builds back, but it builds other bytes";
    return {};
}

inline std::string runSource(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        tool::Diagnostics diag("s.lvs");
        tool::parseSource(text, "s", diag);
        std::ostringstream listed;
        diag.print(listed);
    }
    tool::Diagnostics diag("s.lvs");
    const auto built = tool::buildCardFile(text, "s", diag);
    if (!built) {
        if (!diag.failed()) return "build failed without an error";
        return {};
    }
    if (diag.failed()) return "build gave a file after an error";
    const std::vector<std::uint8_t>& image = built->layout.image;
    const std::string path = writeScratch("s.lvc", image.data(), image.size());

    FreshPc fresh;
    const tool::CardFileScan scan = tool::scanCardFile(path);
    for (const tool::Problem& p : tool::checkScan(scan))
        return "check finds a built file unsound: " + tool::problemLine(path, p);

    if (viewerStart(viewer, path.c_str(), 25, 0) != 1) return "the viewer cannot load a built file";
    if (cardFileReopen(viewer) < 0) return "the viewer cannot reopen a built file";
    for (int card = 0; card < viewer.hdr.cardCount; ++card) {
        viewer.pos.card = static_cast<std::int16_t>(card);
        const Status st = cardLoad(viewer);
        if (st < 0) return "the viewer cannot load card " + std::to_string(card) +
                           " of a built file: " + std::to_string(st);
    }
    cardFileClose(viewer);
    return {};
}

}  // namespace lv::fuzz

#pragma once
// The viewer on a MemoryPc (or a kind of it) with a card file loaded and open:
// the one LV_BENCH_CARDS names, or else one built from source (by default the
// largest card file, 4096 cards) into a folder of its own that goes with the object.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdlib.h>
#include <string>

#include "bench/FourThousandCards.h"
#include "pc/MemoryPc.h"
#include "shell/Main.h"
#include "shell/internal/Start.h"
#include "tools/common/Diagnostics.h"
#include "tools/source/Build.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv::bench {

template <class Machine = MemoryPc>
struct LoadedViewer {
    Machine machine;
    std::string dir;
    std::string path;
    bool ok = false;

    explicit LoadedViewer(const std::string& source = fourThousandCards()) {
        if (const char* given = std::getenv("LV_BENCH_CARDS")) {
            path = given;
        } else {
            char folder[] = "/tmp/lv-bench-XXXXXX";
            if (!mkdtemp(folder)) return;
            dir = folder;
            path = dir + "/cards.lvc";
            tool::Diagnostics diag("bench");
            const auto built = tool::buildCardFile(source, "bench", diag);
            if (!built) return;
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(built->layout.image.data()),
                       static_cast<std::streamsize>(built->layout.image.size()));
        }
        installPc(machine);
        viewerGlobalsReset();
        ok = viewerStart(viewer, path.c_str(), 25, 0) == 1 && cardFileReopen(viewer) >= 0;
    }
    ~LoadedViewer() {
        viewerGlobalsReset();
        if (dir.empty()) return;
        std::remove(path.c_str());
        std::remove(dir.c_str());
    }
    LoadedViewer(const LoadedViewer&) = delete;
    LoadedViewer& operator=(const LoadedViewer&) = delete;
};

}  // namespace lv::bench

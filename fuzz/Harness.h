#pragma once
// What every fuzz target shares with the regression tests that replay its
// findings: a fresh viewer on a fresh MemoryPc, a scratch folder for the card
// file under test, and problems reported as text (the target aborts on one, a
// test fails with it).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "pc/MemoryPc.h"
#include "shell/Main.h"

namespace lv::fuzz {

// A MemoryPc installed with the viewer reset on it; the viewer is reset again
// when it goes, so nothing points into its memory afterwards.
class FreshPc {
public:
    FreshPc() {
        installPc(machine);
        viewerGlobalsReset();
    }
    ~FreshPc() { viewerGlobalsReset(); }
    FreshPc(const FreshPc&) = delete;
    FreshPc& operator=(const FreshPc&) = delete;

    MemoryPc machine;
};

// A folder of its own under TMPDIR (or /tmp) for the life of the process, with a
// short name: card file names must fit the 79 characters of the start request.
// It goes with everything in it when the process ends normally.
inline const std::string& scratchDir() {
    struct Folder {
        std::string path;
        Folder() {
            const char* base = std::getenv("TMPDIR");
            path = std::string(base && *base ? base : "/tmp") + "/lvfz.XXXXXX";
            if (path.size() > 60) path = "/tmp/lvfz.XXXXXX";
            if (!mkdtemp(path.data())) {
                std::perror("mkdtemp");
                std::abort();
            }
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes the bytes to name in the scratch folder; returns the full path.
inline std::string writeScratch(const std::string& name, const std::uint8_t* data,
                                std::size_t size) {
    const std::string path = scratchDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

// FNV-1a: picks a key script or an option from the input itself, so a run is
// the same every time for the same bytes.
inline std::uint32_t inputHash(const std::uint8_t* data, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// For the fuzz targets: a problem is a finding.
inline void abortOn(const std::string& problem) {
    if (problem.empty()) return;
    std::fprintf(stderr, "fuzz finding: %s\n", problem.c_str());
    std::abort();
}

}  // namespace lv::fuzz

#pragma once
// The inputs kept from fuzzing, for the tests that replay them: every file of
// fuzz/regressions/<target>/ (and any further folder asked for), in name order.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lv::fuzz {

struct KeptInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Files of dir whose name ends with suffix (every file when it is empty).
inline std::vector<KeptInput> keptInputs(const std::string& dir, const std::string& suffix = {}) {
    std::vector<KeptInput> inputs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (name.size() < suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.push_back({name, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const KeptInput& a, const KeptInput& b) { return a.name < b.name; });
    return inputs;
}

}  // namespace lv::fuzz

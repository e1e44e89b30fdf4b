#include <gtest/gtest.h>

#include "fuzz/Regressions.h"
#include "fuzz/ToolHarness.h"

namespace lv {
namespace {

// Card files kept from fuzzing lvtool check, dump and decompile.
TEST(LvtoolFuzzRegression, KeptCardFilesRunCleanly) {
    const auto inputs = fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/lvtool");
    ASSERT_FALSE(inputs.empty());
    for (const fuzz::KeptInput& in : inputs)
        EXPECT_EQ(fuzz::runLvtool(in.bytes.data(), in.bytes.size()), "") << in.name;
}

// Sources kept from fuzzing the source reader, and the seed sources: what builds
// is sound to check and loads in the viewer card by card.
TEST(SourceFuzzRegression, KeptAndSeedSourcesRunCleanly) {
    auto inputs = fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/source");
    for (auto& seed : fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/seeds", ".lvs"))
        inputs.push_back(std::move(seed));
    ASSERT_FALSE(inputs.empty());
    for (const fuzz::KeptInput& in : inputs)
        EXPECT_EQ(fuzz::runSource(in.bytes.data(), in.bytes.size()), "") << in.name;
}

}  // namespace
}  // namespace lv

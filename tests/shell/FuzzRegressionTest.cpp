#include <gtest/gtest.h>

#include "fuzz/CardFileHarness.h"
#include "fuzz/Regressions.h"

namespace lv {
namespace {

// Every card file kept from fuzzing the viewer: loaded, every card drawn and its
// links read, then run on a key script; the screen must come back as found.
TEST(CardFileFuzzRegression, KeptInputsRunCleanly) {
    const auto inputs = fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/cardfile");
    for (const fuzz::KeptInput& in : inputs)
        EXPECT_EQ(fuzz::runCardFile(in.bytes.data(), in.bytes.size()), "") << in.name;
}

}  // namespace
}  // namespace lv

#include <gtest/gtest.h>

#include "fuzz/Regressions.h"
#include "fuzz/TerminalHarness.h"

namespace lv {
namespace {

// Terminal input and screens kept from fuzzing the key decoder and the writer.
TEST(TerminalFuzzRegression, KeptKeyInputsSettle) {
    for (const fuzz::KeptInput& in : fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/keys"))
        EXPECT_EQ(fuzz::runKeys(in.bytes.data(), in.bytes.size()), "") << in.name;
}

TEST(TerminalFuzzRegression, KeptScreensSendOnlySafeBytes) {
    for (const fuzz::KeptInput& in : fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/screen"))
        EXPECT_EQ(fuzz::runScreenWriter(in.bytes.data(), in.bytes.size()), "") << in.name;
}

}  // namespace
}  // namespace lv

#include <gtest/gtest.h>

#include "fuzz/Regressions.h"
#include "fuzz/TerminalHarness.h"

namespace lv {
namespace {

// Terminal input, screens and pane captures kept from fuzzing the key decoder,
// the writer and the capture parser.
TEST(TerminalFuzzRegression, KeptKeyInputsSettle) {
    for (const fuzz::KeptInput& in : fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/keys"))
        EXPECT_EQ(fuzz::runKeys(in.bytes.data(), in.bytes.size()), "") << in.name;
}

TEST(TerminalFuzzRegression, KeptScreensSendOnlySafeBytes) {
    for (const fuzz::KeptInput& in : fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/screen"))
        EXPECT_EQ(fuzz::runScreenWriter(in.bytes.data(), in.bytes.size()), "") << in.name;
}

TEST(TerminalFuzzRegression, KeptPaneCapturesGiveSafeCells) {
    for (const fuzz::KeptInput& in : fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/pane"))
        EXPECT_EQ(fuzz::runPaneCapture(in.bytes.data(), in.bytes.size()), "") << in.name;
}

}  // namespace
}  // namespace lv

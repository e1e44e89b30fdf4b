#include <gtest/gtest.h>

#include "base/ErrorCodes.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "fuzz/CardFileHarness.h"
#include "fuzz/Regressions.h"
#include "support/shell/ViewerFixture.h"

namespace lv {
namespace {

// Every card file kept from fuzzing the viewer: loaded, every card drawn and its
// links read, then run on a key script; the screen must come back as found.
TEST(CardFileFuzzRegression, KeptInputsRunCleanly) {
    const auto inputs = fuzz::keptInputs(LV_SOURCE_DIR "/fuzz/regressions/cardfile");
    EXPECT_FALSE(inputs.empty());
    for (const fuzz::KeptInput& in : inputs)
        EXPECT_EQ(fuzz::runCardFile(in.bytes.data(), in.bytes.size()), "") << in.name;
}

class CardFileRegressionTest : public ViewerFixture {};

// A negative offset in the card index once passed up as if it were an error code
// (-1343 ended the run with status 193 and "No or undefined error").
TEST_F(CardFileRegressionTest, NegativeCardIndexOffsetIsASeekError) {
    std::vector<std::uint8_t> image = compileCardFile(cardFileOf("Index", {plainCard({"text"})}));
    const std::int32_t root = getI32(image.data() + format::kHdrCardIndexRoot);
    putI32(image.data() + root + format::kFirstBlockHead, -1343);   // leaf page 0
    const std::string path = test::writeBytes(image, dir.path(), "index.lvc");

    EXPECT_EQ(run({path}, {kKeyEnter}), 256 + errSeek);
    EXPECT_TRUE(atKey(0).shows("Seek error"));
    EXPECT_TRUE(screenRestored());
}

}  // namespace
}  // namespace lv

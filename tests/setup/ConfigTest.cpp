#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "setup/ConfigBlock.h"

namespace lv {
namespace {

// The signature may not appear in this file as a literal, or the search below
// would find that copy as well: it is decoded at run time.
std::vector<char> signature() {
    const char shifted[] = "&)A$A*";
    volatile int shift = 1;
    std::vector<char> sig;
    for (const char* p = shifted; *p; ++p) sig.push_back(static_cast<char>(*p - shift));
    sig.push_back('\0');
    return sig;
}

std::vector<char> ownImage() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The block after its signature as the program file delivers it.
const std::uint8_t kStoredAfterSignature[] = {
    'L', 'a', 'n', 't', 'e', 'r', 'n', 'v', 'i', 'e', 'w', 0,
    0x78, 0x30, 0x70, 0x70, 0x3F, 0x7B, 0x78,  // colours
    0x03, 0x3F,                                // winFlags
    0x0F, 0x07, 0x07, 0x70, 0x0F, 0x0F, 0x70,  // monoColours
    0x01, 0x27,                                // monoWinFlags
    0x01, 0x00,                                // displaySelect
    0x03, 0x00,
    0x00, 0x00,                                // snow
    0x08, 0x00, 0x34, 0x00, 0x00, 0xBE,
    0x19, 0x00,                                // historySize
    0x02, 0x00, 0x00, 0x00,                    // start.flags, start.card
    '%', '1',                                  // start.file, then zeros
};

TEST(ConfigTest, BlockLiesOnceInTheProgramFileWithItsStoredValues) {
    const std::vector<char> image = ownImage();
    ASSERT_FALSE(image.empty());
    const std::vector<char> sig = signature();

    std::vector<std::size_t> hits;
    for (auto it = image.begin();
         (it = std::search(it, image.end(), sig.begin(), sig.end())) != image.end(); ++it)
        hits.push_back(static_cast<std::size_t>(it - image.begin()));
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_LE(hits[0] + sizeof(ConfigBlock), image.size());

    const char* block = image.data() + hits[0];
    const std::size_t known = sizeof kStoredAfterSignature;
    EXPECT_EQ(std::memcmp(block + kConfigSignatureSize, kStoredAfterSignature, known), 0);
    for (std::size_t i = kConfigSignatureSize + known; i < sizeof(ConfigBlock); ++i)
        EXPECT_EQ(block[i], 0) << "offset " << i;

    configReset();
    EXPECT_EQ(std::memcmp(&config, block, sizeof(ConfigBlock)), 0);
}

TEST(ConfigTest, ResetRestoresTheStoredValues) {
    configReset();
    std::vector<char> stored(sizeof config);
    std::memcpy(stored.data(), &config, sizeof config);

    config.colours = config.monoColours;
    config.winFlags = config.monoWinFlags;
    std::strcpy(config.start.file, "elsewhere");
    std::strcpy(config.start.keyword, "word");
    configReset();
    EXPECT_EQ(std::memcmp(&config, stored.data(), sizeof config), 0);
}

}  // namespace
}  // namespace lv

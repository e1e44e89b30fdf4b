/*
 * Pins the 16-bit codes of the named keys: scan code in the high byte, character in the low byte,
 * with 0 there for keys such as Alt+X that give no character. A second test covers altScan, which
 * turns a key's plain scan code into the one reported with Alt held.
 */
#include <gtest/gtest.h>

#include "base/KeyCodes.h"

namespace lv {
namespace {

// The codes the PC's keyboard firmware gives, as the viewer's keys and card files
// rely on them.
TEST(KeyCodes, NamedKeysHaveThePcCodes) {
    const struct {
        std::uint16_t key;
        std::uint16_t pc;
    } cases[] = {
        {kKeyEsc, 0x011B},      {kKeyBackspace, 0x0E08}, {kKeyTab, 0x0F09},
        {kKeyShiftTab, 0x0F00}, {kKeyAltTab, 0xA500},    {kKeyEnter, 0x1C0D},
        {kKeySpace, 0x3920},    {kKeyAltX, 0x2D00},      {kKeyCtrlR, 0x1312},
        {kKeyQ, 0x1051},        {kKeyE, 0x1245},         {kKeyP, 0x1950},
        {kKeyH, 0x2348},        {kKeyN, 0x314E},         {kKeyI, 0x1749},
        {kKeyD, 0x2044},        {kKeyL, 0x264C},         {kKeyT, 0x1454},
        {kKeyU, 0x1655},        {kKeySmallG, 0x2267},    {kKeyCapitalG, 0x2247},
        {kKeySlash, 0x352F},    {kKeyQuestion, 0x353F},  {kKeyLess, 0x333C},
        {kKeyGreater, 0x343E},  {kKeyBracketOpen, 0x1A5B}, {kKeyBracketClose, 0x1B5D},
        {namedKeyCodes(NamedKey::f12).alt, 0x8C00},
        {namedKeyCodes(NamedKey::kpEnter).ctrl, 0x1C0A},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, c.pc) << std::hex << c.pc;
}

TEST(KeyCodes, AltGivesTheDigitRowCodesOfItsOwn) {
    // With Alt the digit row moves up by 0x76: '1' has scan code 0x02 and gives 0x78, '=' has 0x0D
    // and gives 0x83. Q and Esc keep their own.
    EXPECT_EQ(altScan(asciiScan('1')), 0x78);
    EXPECT_EQ(altScan(asciiScan('0')), 0x81);
    EXPECT_EQ(altScan(asciiScan('=')), 0x83);
    EXPECT_EQ(altScan(asciiScan('Q')), 0x10);
    EXPECT_EQ(altScan(kScanEsc), kScanEsc);
}

}  // namespace
}  // namespace lv

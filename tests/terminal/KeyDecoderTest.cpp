#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/internal/KeyDecoder.h"
#include "terminal/internal/KeyTable.h"

namespace lv {
namespace {

using Codes = std::vector<std::uint16_t>;

// Key codes, 0 standing for a mouse report.
Codes take(KeyDecoder& d) {
    Codes out;
    while (d.hasInput()) out.push_back(d.takeInput().key);
    return out;
}

std::vector<TerminalInput> inputs(std::string_view bytes) {
    KeyDecoder d;
    d.feed(bytes, 0);
    d.tick(1000);
    std::vector<TerminalInput> out;
    while (d.hasInput()) out.push_back(d.takeInput());
    return out;
}

// Feeds bytes at time 0 and lets time pass, so whatever waits is settled.
Codes decode(std::string_view bytes, KeyVariant v = kvXterm, bool utf8 = true) {
    KeyDecoder d(v, utf8);
    d.feed(bytes, 0);
    d.tick(1000);
    return take(d);
}

// The Esc delay's boundary, for the default and for delays LV_ESCDELAY gives.
TEST(KeyDecoder, EscJustBeforeTheDelayIsAPrefixAtTheDelayAKey) {
    for (const KeyDecoder::Millis delay : {KeyDecoder::kEscDelay, KeyDecoder::Millis{25}, KeyDecoder::Millis{0}}) {
        SCOPED_TRACE(delay);
        KeyDecoder d(kvXterm, true, delay);
        if (delay > 0) {
            d.feed("\x1b", 0);
            EXPECT_FALSE(d.hasInput());
            EXPECT_EQ(d.timeout(0), delay);
            EXPECT_EQ(d.timeout(delay - 1), 1);
            d.tick(delay - 1);
            d.feed("x", delay - 1);
            EXPECT_EQ(take(d), (Codes{0x2D00}));   // Alt-X
        }
        d.feed("\x1b", 1000);
        d.tick(1000 + delay);
        d.feed("x", 1000 + delay);
        EXPECT_EQ(take(d), (Codes{0x011B, 0x2D78}));   // Esc, then x

        d.feed("\x1b", 2000);
        if (delay > 0) {
            d.tick(2000 + delay - 1);
            EXPECT_FALSE(d.hasInput());
        }
        d.tick(2000 + delay);
        EXPECT_EQ(take(d), (Codes{0x011B}));
        EXPECT_EQ(d.timeout(3000), -1);
    }
}

// The rest of a sequence read long after its ESC (the program was busy, or the
// machine loaded) was waiting all along: it is still that sequence's key.
TEST(KeyDecoder, BytesReadLateContinueThePendingSequence) {
    KeyDecoder d;
    d.feed("\x1b", 0);
    d.feed("[5~", 500);
    EXPECT_EQ(take(d), (Codes{0x4900}));   // PgUp
    EXPECT_EQ(KeyDecoder(kvXterm, true, -5).timeout(0), -1);
    KeyDecoder clamped(kvXterm, true, 1 << 30);
    clamped.feed("\x1b", 0);
    EXPECT_EQ(clamped.timeout(0), KeyDecoder::kEscDelayMax);
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
    KeyDecoder d;
    d.feed("\x1b[", 0);
    d.feed("1;5", 10);
    EXPECT_FALSE(d.hasInput());
    d.feed("C", 20);
    EXPECT_EQ(take(d), (Codes{0x7400}));   // Ctrl-Right
    d.feed("\xc3", 30);
    d.feed("\xa9", 31);
    EXPECT_EQ(take(d), (Codes{0x0082}));   // e acute, code page 437 82h
}

TEST(KeyDecoder, SingleBytes) {
    struct Case {
        const char* bytes;
        std::uint16_t code;
    };
    const Case cases[] = {
        {"\r", 0x1C0D},   {"\t", 0x0F09},   {"\x7f", 0x0E08}, {"\x08", 0x0E08},
        {"a", 0x1E61},    {"Q", 0x1051},    {"q", 0x1071},    {" ", 0x3920},
        {"1", 0x0231},    {"!", 0x0221},    {"0", 0x0B30},    {"~", 0x297E},
        {"\x01", 0x1E01}, {"\x18", 0x2D18}, {"\x1a", 0x2C1A}, {"\x0a", 0x240A},
        {"\x1c", 0x2B1C}, {"\x1d", 0x1B1D}, {"\x1e", 0x071E}, {"\x1f", 0x0C1F},  // Ctrl-\ ] ^ _
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), Codes{c.code}) << c.bytes;
    EXPECT_EQ(decode(std::string(1, '\0')), Codes{0x0300});
}

TEST(KeyDecoder, AltKeys) {
    struct Case {
        const char* bytes;
        std::uint16_t code;
    };
    const Case cases[] = {
        {"\x1bx", 0x2D00},  {"\x1bX", 0x2D00},  {"\x1b" "a", 0x1E00}, {"\x1bk", 0x2500},
        {"\x1b" "1", 0x7800}, {"\x1b" "9", 0x8000}, {"\x1b" "0", 0x8100}, {"\x1b-", 0x8200},
        {"\x1b\r", 0x1C00}, {"\x1b\x7f", 0x0E00}, {"\x1b\t", 0xA500},
        {"\x1b\x1b[A", 0x9800},   // rxvt's Alt-Up
        {"\x1b[1;3A", 0x9800},    // xterm's
        {"\x1b\x1b", 0x0100},     // Alt-Esc
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), Codes{c.code}) << c.bytes;
}

TEST(KeyDecoder, EightBitMeta) {
    EXPECT_EQ(decode("\xf8", kvXterm, false), Codes{0x2D00});   // 'x' | 80h
    EXPECT_EQ(decode("\xe1\xeb", kvXterm, false), (Codes{0x1E00, 0x2500}));
    // In UTF-8 a byte that starts nothing valid is taken the same way.
    EXPECT_EQ(decode("\xf8"), Codes{0x2D00});
    EXPECT_EQ(decode("\xe1x"), (Codes{0x1E00, 0x2D78}));
}

TEST(KeyDecoder, Utf8Characters) {
    EXPECT_EQ(decode("\xc3\xa9\xc3\xbc\xe2\x94\x80"), (Codes{0x0082, 0x0081, 0x00C4}));
    EXPECT_EQ(decode("\xe2\x82\xac"), Codes{});          // the euro sign has no byte
    EXPECT_EQ(decode("\xe0\x80\xaf" "a"), Codes{0x1E61}); // overlong: dropped
    EXPECT_EQ(decode("\xed\xa0\x80" "a"), Codes{0x1E61}); // surrogate: dropped
}

TEST(KeyDecoder, TerminalSequences) {
    struct Case {
        const char* bytes;
        KeyVariant variant;
        std::uint16_t code;
    };
    const Case cases[] = {
        {"\x1b[A", kvXterm, 0x4800},       {"\x1bOA", kvXterm, 0x4800},
        {"\x1b[B", kvXterm, 0x5000},       {"\x1b[C", kvXterm, 0x4D00},
        {"\x1b[D", kvXterm, 0x4B00},       {"\x1b[H", kvXterm, 0x4700},
        {"\x1b[F", kvXterm, 0x4F00},       {"\x1b[1~", kvTmux, 0x4700},
        {"\x1b[4~", kvTmux, 0x4F00},       {"\x1b[7~", kvRxvt, 0x4700},
        {"\x1b[8~", kvRxvt, 0x4F00},       {"\x1b[5~", kvXterm, 0x4900},
        {"\x1b[6~", kvXterm, 0x5100},      {"\x1b[2~", kvXterm, 0x5200},
        {"\x1b[3~", kvXterm, 0x5300},      {"\x1b[Z", kvXterm, 0x0F00},
        {"\x1bOP", kvXterm, 0x3B00},       {"\x1b[11~", kvRxvt, 0x3B00},
        {"\x1b[[A", kvLinux, 0x3B00},      {"\x1b[[E", kvLinux, 0x3F00},
        {"\x1b[15~", kvXterm, 0x3F00},     {"\x1b[21~", kvXterm, 0x4400},
        {"\x1b[23~", kvXterm, 0x8500},     {"\x1b[24~", kvXterm, 0x8600},
        {"\x1b[1;2P", kvXterm, 0x5400},    {"\x1b[1;5P", kvXterm, 0x5E00},
        {"\x1b[1;3P", kvXterm, 0x6800},    {"\x1bO2P", kvXterm, 0x5400},
        {"\x1b[15;2~", kvXterm, 0x5800},   {"\x1b[24;3~", kvXterm, 0x8C00},
        {"\x1b[24;5~", kvXterm, 0x8A00},   {"\x1b[1;5C", kvXterm, 0x7400},
        {"\x1b[1;5D", kvXterm, 0x7300},    {"\x1b[5;5~", kvXterm, 0x8400},
        {"\x1b[25~", kvLinux, 0x5400},     {"\x1b[25~", kvRxvt, 0x5600},
        {"\x1b[11^", kvRxvt, 0x5E00},      {"\x1b[23$", kvRxvt, 0x8700},
        {"\x1b[7^", kvRxvt, 0x7700},       {"\x1b[a", kvRxvt, 0x4800},
        {"\x1bOd", kvRxvt, 0x7300},        {"\x1bOA", kvPutty, 0x8D00},
        {"\x1bOx", kvXterm, 0x4838},       {"\x1bOy", kvXterm, 0x4939},
        {"\x1bOs", kvXterm, 0x5133},       {"\x1bOr", kvXterm, 0x5032},
        {"\x1bOt", kvXterm, 0x4B34},       {"\x1bOv", kvXterm, 0x4D36},
        {"\x1bOM", kvXterm, 0x1C0D},       {"\x1b[G", kvLinux, 0x4C00},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes, c.variant), Codes{c.code}) << c.bytes + 1;
}

TEST(KeyDecoder, EveryTableEntryIsReachable) {
    // Each entry, written as its terminal sends it, gives its own key: no entry
    // is hidden by an earlier one for the terminals it is meant for.
    for (std::size_t i = 0; i < kKeySequenceCount; ++i) {
        const KeySequence& s = kKeySequences[i];
        std::string bytes = s.intro == SeqIntro::ss3 ? "\x1bO" : s.intro == SeqIntro::csi ? "\x1b[" : "\x1b[[";
        if (s.param) bytes += std::to_string(s.param);
        bytes += s.final;
        const NamedKeyCodes& c = kNamedKeyCodes[static_cast<int>(s.key)];
        const std::uint16_t want = (s.mods & kmCtrl) ? c.ctrl : (s.mods & kmShift) ? c.shift : c.plain;
        ASSERT_NE(want, 0) << "entry " << i;
        for (KeyVariant v : {kvXterm, kvTmux, kvLinux, kvRxvt, kvPutty}) {
            if (!(s.variants & v)) continue;
            EXPECT_EQ(decode(bytes, v), Codes{want}) << "entry " << i << " " << bytes.substr(1);
        }
    }
}

TEST(KeyDecoder, UnknownSequencesAreConsumedWhole) {
    EXPECT_EQ(decode("\x1b[99~a"), Codes{0x1E61});
    EXPECT_EQ(decode("\x1b[?1;2ca"), Codes{0x1E61});          // a device attributes reply
    EXPECT_EQ(decode("\x1b[1;2$qa"), Codes{0x1E61});          // with an intermediate
    EXPECT_EQ(decode("\x1bO" "9z" "a"), Codes{0x1E61});
    EXPECT_EQ(decode("\x1b[" + std::string(200, '1') + "Ab"), Codes{0x3062});   // overlong
    EXPECT_EQ(decode("\x1b[12\r"), Codes{0x1C0D});   // cut short by a control: that key counts
    EXPECT_EQ(decode("\x1b["), Codes{0x1A00});        // nothing followed: Alt-[
    EXPECT_EQ(decode("\x1b[1;"), Codes{});
}

TEST(KeyDecoder, MouseReports) {
    using K = MouseEvent::Kind;
    struct Case {
        const char* bytes;
        MouseReport report;
    };
    const Case cases[] = {
        {"\x1b[<0;1;1M", {K::press, 0, 0, 0, 0}},
        {"\x1b[<0;10;5m", {K::release, 0, 0, 9, 4}},
        {"\x1b[<2;80;25M", {K::press, 2, 0, 79, 24}},
        {"\x1b[<1;300;200M", {K::press, 1, 0, 299, 199}},    // beyond 223 columns
        {"\x1b[<64;3;4M", {K::wheelUp, 0, 0, 2, 3}},
        {"\x1b[<65;3;4M", {K::wheelDown, 0, 0, 2, 3}},
        {"\x1b[<4;2;2M", {K::press, 0, kmShift, 1, 1}},
        {"\x1b[<24;2;2M", {K::press, 0, kmAlt | kmCtrl, 1, 1}},
        {"\x1b[M !!", {K::press, 0, 0, 0, 0}},                // the older encoding
        {"\x1b[M#+%", {K::release, 3, 0, 10, 4}},
        {"\x1b[Ma!!", {K::wheelDown, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<TerminalInput> got = inputs(c.bytes);
        ASSERT_EQ(got.size(), 1u) << c.bytes + 1;
        EXPECT_TRUE(got[0].isMouse) << c.bytes + 1;
        EXPECT_EQ(got[0].key, 0) << c.bytes + 1;
        EXPECT_EQ(got[0].mouse, c.report) << c.bytes + 1;
    }
}

TEST(KeyDecoder, MouseReportsThatMeanNothingAreConsumedWhole) {
    // Motion, sideways wheel, buttons beyond the wheel, cell 0, a wheel release,
    // too few or too many fields, a field that is no number.
    for (const char* bytes : {"\x1b[<32;5;5Ma", "\x1b[<66;5;5Ma", "\x1b[<128;5;5Ma",
                              "\x1b[<0;0;5Ma", "\x1b[<64;5;5ma", "\x1b[<0;5Ma",
                              "\x1b[<0;5;5;5Ma", "\x1b[<0;5:1;5Ma", "\x1b[M@!!a"}) {
        EXPECT_EQ(decode(bytes), Codes{0x1E61}) << bytes + 1;
    }
    // Split across reads, and between keys: order kept.
    KeyDecoder d;
    d.feed("a\x1b[<0;1", 0);
    d.feed("2;3M", 5);
    d.feed("\x1b[M", 10);
    d.feed(" ", 12);
    EXPECT_EQ(take(d), (Codes{0x1E61, 0}));
    d.feed("!!b", 14);
    EXPECT_EQ(take(d), (Codes{0, 0x3062}));
    // Cut off at the end: nothing, once time has passed.
    EXPECT_EQ(decode("\x1b[M !"), Codes{});
}

}  // namespace
}  // namespace lv

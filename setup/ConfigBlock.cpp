#include "setup/ConfigBlock.h"

namespace lv {

// Kept even where nothing reads a field, so the whole block lies in the program file
// for `lvtool config`. The char arrays are filled in place: no separate string
// literal repeats the signature anywhere in the program.
[[gnu::used]] ConfigBlock config = {
    {'%', '(', '@', '#', '@', ')', '\0'},
    {'L', 'a', 'n', 't', 'e', 'r', 'n', 'v', 'i', 'e', 'w', '\0'},
    {0x78, 0x30, 0x70, 0x70, 0x3F, 0x7B, 0x78},
    0x3F03,
    {0x0F, 0x07, 0x07, 0x70, 0x0F, 0x0F, 0x70},
    0x2701,
    1,
    3,
    0,
    8,
    52,
    0xBE00,
    25,
    {kRequestScreenWord, 0, {'%', '1', '\0'}, {'\0'}},
    kScreenAuto,
    0,
};

namespace {
// What the program file holds (possibly rewritten by `lvtool config`), taken before
// main runs; a copy at run time rather than a second initialised block.
const ConfigBlock stored = config;
}  // namespace

void configReset() { config = stored; }

}  // namespace lv

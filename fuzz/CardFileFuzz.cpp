/*
 * Runs each fuzzer input as a card file, aborting on problems.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/CardFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lv::fuzz::abortOn(lv::fuzz::runCardFile(data, size));
    return 0;
}

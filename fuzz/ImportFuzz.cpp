/*
 * Runs each fuzzer input through the import harness, aborting on a reported problem.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/ImportHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lv::fuzz::abortOn(lv::fuzz::runImport(data, size));
    return 0;
}

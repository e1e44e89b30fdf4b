/*
 * Passes each fuzzer input to runPaneCapture, aborting on a reported problem.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/TerminalHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lv::fuzz::abortOn(lv::fuzz::runPaneCapture(data, size));
    return 0;
}

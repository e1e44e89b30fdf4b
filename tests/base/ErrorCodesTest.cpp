/*
 * Checks that errorMessage gives a known code its own text, and that zero, positive numbers, -17
 * and both ends of the 16-bit range get one shared fallback message.
 */
#include <gtest/gtest.h>

#include "base/ErrorCodes.h"

namespace lv {
namespace {

TEST(ErrorCodes, CodesOutsideTheTableShareIndexZero) {
    const struct {
        Status code;
        const char* message;
    } cases[] = {
        {errTruncated, "Warning: Data was truncated"},
        {errNotOpen, "Trying to access unopend file"},
        {errInvalidPath, "Invalid path"},
        {-17, "No or undefined error"},
        {1, "No or undefined error"},
        {0, "No or undefined error"},
        {-32768, "No or undefined error"},
        {32767, "No or undefined error"},
    };
    for (const auto& c : cases) EXPECT_STREQ(errorMessage(c.code), c.message) << c.code;
}

}  // namespace
}  // namespace lv

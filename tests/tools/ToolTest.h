#pragma once
// Helpers of the lvtool tests: building sources in memory and reading text back
// through the viewer's own decoder.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/Diagnostics.h"
#include "viewer/Viewer.h"

namespace lv::tool::test {

// The card file a source builds into; fails the test (and gives an empty image)
// when the source has errors.
std::vector<std::uint8_t> buildOk(const std::string& source, const std::string& title = "test");

// The first error of a source that must fail to build.
Diagnostic firstError(const std::string& source);

// Every diagnostic of a source, printed as the build prints them.
std::string messages(const std::string& source);

// The visible characters of line `line` of the loaded card (bar: the button
// bar's text), decoded with the viewer's decoder from the line table.
std::string visibleLine(Viewer& v, int line, bool bar = false);

// A file of the project's source tree.
std::string projectFile(const std::string& relative);
std::string readText(const std::string& path);

}  // namespace lv::tool::test

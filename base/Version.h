#pragma once
// The version of the project, for lv's and lvtool's --version and the usage text.

#if !defined(LV_VERSION)
#error "LV_VERSION is set by the build from the project's version"
#endif

namespace lv {

constexpr const char* versionNumber() { return LV_VERSION; }

}  // namespace lv

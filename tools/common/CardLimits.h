#pragma once
// A limit of the viewer that a card file's header must keep beyond its window (for
// which see cardfile/CardWindow.h): build refuses a source beyond it and check reports
// a file beyond it by the same rule, so that what check accepts, decompile writes as a
// source that builds.

namespace lv::tool {

// The viewer selects the fallback link as a byte, so a larger one would select
// another link than it says.
constexpr int kFallbackLinkMax = 255;

constexpr bool fallbackLinkFits(long link) { return link >= 0 && link <= kFallbackLinkMax; }

}  // namespace lv::tool

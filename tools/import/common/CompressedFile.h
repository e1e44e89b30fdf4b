#pragma once
// Reading a manual's file whole, gzip-compressed or not.

#include <cstddef>
#include <string>

namespace lv::import {

// The most any one source file, or a page with its inclusions, may hold once read.
constexpr std::size_t kSourceMax = std::size_t{64} << 20;

// A whole regular file, decompressed when it is gzip data (any other file as it
// is). False with a reason when it cannot be read, is damaged or cut short, or
// is larger than kSourceMax.
bool readMaybeCompressed(const std::string& path, std::string& out, std::string& reason);

}  // namespace lv::import

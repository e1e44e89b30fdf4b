#pragma once
// Path names of this platform: "/" is the separator, case is kept. Every operation
// that writes is bounded by the size of its destination: a result that would not fit
// is refused (errInvalidPath) and the destination is left as the operation says.

#include <cstddef>

#include "base/ErrorCodes.h"

namespace lv {

constexpr char kPathSeparator = '/';
constexpr const char* kCardFileExt = ".lvc";

// The absolute, normalised path of name (whether or not it exists) with ext added
// when its last component has no dot. 0, or errInvalidPath with dest empty when the
// name is empty, cannot be completed, or the result does not fit destSize.
Status fullPath(char* dest, std::size_t destSize, const char* name, const char* ext);

// The full path by which name is opened: ext added to the name as given when its last
// component has no dot, the folder completed as fullPath completes it (links
// followed), the last component kept as given, so that a name which is a symbolic
// link stays the link and the folder it lies in stays the link's. 0, or
// errInvalidPath with dest empty, as fullPath.
Status openedPath(char* dest, std::size_t destSize, const char* name, const char* ext);

// Appends ext (with its dot) when the last component of name has no dot.
// 0, or errInvalidPath with name unchanged when the result would not fit size.
Status defaultExt(char* name, std::size_t size, const char* ext);

// Where the last component of path begins: right after its last "/".
const char* baseName(const char* path);
char* baseName(char* path);

// Puts component in place of the last component of path, then defaultExt.
// 0, or errInvalidPath with path unchanged when the result would not fit size.
Status replaceBase(char* path, std::size_t size, const char* component, const char* ext);

}  // namespace lv

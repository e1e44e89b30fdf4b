/*
 * Completes and edits path names held in fixed char buffers. fullPath resolves the whole name
 * through pcFiles() and then adds the extension; openedPath adds it first, resolves the folder
 * alone and puts the last component back. Both empty a dest of non-zero size before working and
 * again on failure, so it ends up with a whole path or an empty string. defaultExt and replaceBase
 * measure before they write.
 */
#include "cardfile/Path.h"

#include <cstring>

#include "pc/PcFiles.h"

namespace lv {

namespace {

bool lastComponentHasDot(const char* name) {
    bool dot = false;
    for (const char* p = name; *p; ++p) {
        // A separator cancels dots seen before it, so "doc.d/help" has none, while "doc/.help" has
        // one.
        if (*p == '.') dot = true;
        else if (*p == kPathSeparator) dot = false;
    }
    return dot;
}

}  // namespace

Status defaultExt(char* name, std::size_t size, const char* ext) {
    if (lastComponentHasDot(name)) return errOk;
    const std::size_t len = std::strlen(name);
    const std::size_t extLen = std::strlen(ext);
    // The sum must stay below size to leave room for the zero byte: "help" with ".lvc" is 8
    // characters and needs a size of 9.
    if (len + extLen >= size) return errInvalidPath;
    std::memcpy(name + len, ext, extLen + 1);
    return errOk;
}

// Unlike a DOS path, every full path here begins with its separator, so a leading
// "/" counts too: the base name of "/help.lvc" is "help.lvc", and replacing it keeps
// the file in the root directory.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, kPathSeparator);
    return slash ? slash + 1 : path;
}

char* baseName(char* path) {
    return const_cast<char*>(baseName(static_cast<const char*>(path)));
}

Status replaceBase(char* path, std::size_t size, const char* component, const char* ext) {
    const std::size_t dirLen = static_cast<std::size_t>(baseName(path) - path);
    const std::size_t compLen = std::strlen(component);
    // The extension is counted here already, so the defaultExt at the end cannot fail after path
    // has been changed.
    const std::size_t extLen = lastComponentHasDot(component) ? 0 : std::strlen(ext);
    if (dirLen + compLen + extLen >= size) return errInvalidPath;
    // memmove allows component to point into path itself.
    std::memmove(path + dirLen, component, compLen + 1);
    return defaultExt(path, size, ext);
}

Status fullPath(char* dest, std::size_t destSize, const char* name, const char* ext) {
    if (destSize == 0) return errInvalidPath;
    dest[0] = '\0';
    if (name[0] == '\0' || !pcFiles().fullPath(name, dest, destSize) || dest[0] == '\0') {
        dest[0] = '\0';
        return errInvalidPath;
    }
    if (defaultExt(dest, destSize, ext) != errOk) {
        dest[0] = '\0';
        return errInvalidPath;
    }
    return errOk;
}

Status openedPath(char* dest, std::size_t destSize, const char* name, const char* ext) {
    if (destSize == 0) return errInvalidPath;
    dest[0] = '\0';
    char given[kPathMax];
    const std::size_t len = strnlen(name, sizeof given);
    // A length equal to the buffer's size means no zero byte was found within it, so the name is
    // too long to copy.
    if (len == 0 || len == sizeof given) return errInvalidPath;
    std::memcpy(given, name, len + 1);
    if (defaultExt(given, sizeof given, ext) != errOk) return errInvalidPath;
    char* base = baseName(given);
    // "." and ".." already hold a dot, so defaultExt left them as they are; they name folders and
    // are resolved whole.
    if (*base == '\0' || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) {
        return fullPath(dest, destSize, given, "");  // no name of its own to keep
    }
    char own[kPathMax];
    // The last component is copied out first because base points into given, which is cut down to
    // its folder next.
    std::memcpy(own, base, std::strlen(base) + 1);
    // A bare name lies in the current folder, so for "help.lvc" it is "." that gets resolved.
    if (base == given) std::memcpy(given, ".", 2);
    else *base = '\0';  // the folder, with its separator
    if (fullPath(dest, destSize, given, "") != errOk) return errInvalidPath;
    std::size_t at = std::strlen(dest);
    const std::size_t ownLen = std::strlen(own);
    // The root folder "/" ends in the separator already; a second one would give "//help.lvc".
    const bool separated = at > 0 && dest[at - 1] == kPathSeparator;
    if (at + (separated ? 0 : 1) + ownLen >= destSize) {
        dest[0] = '\0';
        return errInvalidPath;
    }
    if (!separated) dest[at++] = kPathSeparator;
    std::memcpy(dest + at, own, ownLen + 1);
    return errOk;
}

}  // namespace lv

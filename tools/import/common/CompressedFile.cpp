/*
 * Reads a source file whole into memory, letting zlib decompress it when it is gzip data. The size
 * is checked as the text grows, so a small file that expands hugely is given up soon after it
 * passes kSourceMax. On failure `out` may hold part of the text; only a true result makes it
 * usable.
 */
#include "tools/import/common/CompressedFile.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace lv::import {

bool readMaybeCompressed(const std::string& path, std::string& out, std::string& reason) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    // gzopen may fail without setting errno; cleared here, a nonzero value afterwards is its own.
    errno = 0;
    gzFile f = ::gzopen(path.c_str(), "rb");  // reads a file that is not gzip as it is
    if (!f) {
        reason = errno ? std::strerror(errno) : "cannot open";
        return false;
    }
    ::gzbuffer(f, 128 * 1024);
    out.clear();
    char buf[64 * 1024];
    for (;;) {
        const int n = ::gzread(f, buf, sizeof buf);
        if (n < 0) {
            int code = 0;
            const char* msg = ::gzerror(f, &code);
            // msg belongs to f, so the reason is put together before gzclose frees it.
            reason = code == Z_ERRNO       ? std::strerror(errno)
                     : code == Z_MEM_ERROR ? std::string("not enough memory to decompress it")
                                           : std::string("damaged compressed data: ") + msg;
            ::gzclose(f);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > kSourceMax) {
            ::gzclose(f);
            reason = "larger than " + std::to_string(kSourceMax >> 20) + " MB";
            return false;
        }
    }
    // A stream cut short reads without error up to the cut; closing tells.
    if (::gzclose(f) == Z_BUF_ERROR) {
        reason = "damaged compressed data: it ends early";
        return false;
    }
    return true;
}

}  // namespace lv::import

#include "tools/import/common/CardFileOut.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "tools/inspect/Check.h"
#include "tools/common/FileIo.h"
#include "tools/inspect/Scan.h"

namespace lv::import {
namespace {

// The card file readers share the PC's file table and the decoder, and the
// writer sets the process's umask for a moment: one file at a time.
std::mutex fileMutex;
std::atomic<unsigned> fileSerial{0};

}  // namespace

bool writeCheckedCardFile(const std::string& path, const std::vector<std::uint8_t>& image,
                          std::string& reason) {
    const std::string staged = path + ".import-" + std::to_string(::getpid()) + "-" +
                               std::to_string(fileSerial++);
    const std::lock_guard<std::mutex> lock(fileMutex);
    if (!tool::fileWriteReplacing(staged, image.data(), image.size(), reason)) return false;
    const auto problems = tool::checkScan(tool::scanCardFile(staged));
    if (!problems.empty()) {
        ::unlink(staged.c_str());
        reason = "the written file fails the check: " + problems.front().where + ": " +
                 problems.front().what;
        return false;
    }
    if (std::rename(staged.c_str(), path.c_str()) != 0) {
        reason = "cannot rename " + staged + ": " + std::strerror(errno);
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

}  // namespace lv::import

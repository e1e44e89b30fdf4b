#include "tools/config/internal/ConfigFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "setup/ConfigBlock.h"
#include "tools/common/FileIo.h"

namespace lv::tool {

std::vector<std::size_t> configFind(std::string_view image) {
    // The pattern is taken from this program's own block, so no second copy of the
    // signature stands in any program file to be found by mistake.
    std::string pattern(config.signature, sizeof config.signature);
    pattern.append(config.product, sizeof config.product);

    std::vector<std::size_t> hits;
    for (std::size_t at = image.find(pattern); at != std::string_view::npos;
         at = image.find(pattern, at + 1))
        hits.push_back(at);
    return hits;
}

bool configWriteReplacing(const std::string& path, std::string_view image, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return fileWriteReplacing(path, image.data(), image.size(), reason, &st);
}

}  // namespace lv::tool

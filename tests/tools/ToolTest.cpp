/*
 * Builds sources in memory for the tests and hands back the image or the diagnostics, and turns a
 * loaded card's line into plain characters. Each build gets its own Diagnostics, so nothing
 * carries over between calls. The expectations are non-fatal: after a failed one the helper still
 * returns a value.
 */
#include "ToolTest.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "cardfile/Format.h"
#include "cardview/CardLoad.h"
#include "codec/Decoder.h"
#include "tools/source/Build.h"

namespace lv::tool::test {

std::vector<std::uint8_t> buildOk(const std::string& source, const std::string& title) {
    Diagnostics diag("test.lvs");
    const auto built = buildCardFile(source, title, diag);
    std::ostringstream printed;
    diag.print(printed);
    EXPECT_TRUE(built.has_value()) << printed.str();
    return built ? built->layout.image : std::vector<std::uint8_t>{};
}

Diagnostic firstError(const std::string& source) {
    Diagnostics diag("test.lvs");
    const auto built = buildCardFile(source, "test", diag);
    EXPECT_FALSE(built.has_value());
    for (const auto& d : diag.list()) {
        if (!d.warning) return d;
    }
    return {};
}

std::string messages(const std::string& source) {
    Diagnostics diag("test.lvs");
    buildCardFile(source, "test", diag);
    std::ostringstream printed;
    diag.print(printed);
    return printed.str();
}

std::string visibleLine(Viewer& v, int line, bool bar) {
    decodeAtLine(v, static_cast<std::int16_t>(line), bar);
    std::string out;
    for (;;) {
        const std::int16_t s = decodeNext(decoder);
        if (s < 0 || s == format::kSymLineEnd) break;
        // Two symbols after a link start are dropped, then more up to the first that is at least
        // kSymHiddenEnd. A negative symbol also stops the skip, so text ending inside a link
        // cannot loop forever.
        if (s == format::kSymLinkStart) {
            decodeNext(decoder);
            decodeNext(decoder);
            std::int16_t h = 0;
            do h = decodeNext(decoder);
            while (h >= 0 && h < format::kSymHiddenEnd);
        } else if (s != format::kSymLinkEnd) {
            out += static_cast<char>(s);
        }
    }
    return out;
}

std::string projectFile(const std::string& relative) {
    return std::string(LV_SOURCE_DIR) + "/" + relative;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lv::tool::test

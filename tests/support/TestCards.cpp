/*
 * Puts card files on disk for tests and decodes card text so that it can be compared. Drafts are
 * compiled, written into a folder that removes itself, and the full path is returned for the code
 * under test. decodeText() works on the shared decoder, so it replaces any decoding already in
 * progress there.
 */
#include "support/TestCards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "card/Decoder.h"
#include "cardfile/Format.h"

namespace lv::test {

TempDir::TempDir() {
    // mkdtemp needs the six X at the end and overwrites them in place, so the pattern is a
    // writable string that holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "lv-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string writeBytes(const std::vector<std::uint8_t>& bytes, const std::string& dir,
                       const std::string& name) {
    const std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so an error while the last bytes are flushed is caught too.
    out.close();
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string writeCardFile(const CardFileSpec& fileSpec, const std::string& dir, const std::string& name) {
    return writeBytes(compileCardFile(fileSpec), dir, name);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Symbols linesText(const std::vector<std::string>& lines) {
    TextBuilder text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text.lineEnd();
        text.text(lines[i]);
    }
    return text.symbols();
}

CardFileSpec simpleSpec(const std::vector<std::string>& texts, const std::string& title) {
    CardFileSpec fileSpec;
    fileSpec.title = title;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        CardSpec card;
        card.title = "card" + std::to_string(i);
        card.text.assign(texts[i].begin(), texts[i].end());
        fileSpec.cards.push_back(std::move(card));
    }
    return fileSpec;
}

DecodedText decodeText(const std::uint8_t* data, std::size_t length,
                       const std::vector<std::uint8_t>& tree) {
    DecodedText out;
    out.lines.push_back(0);
    decodeStart(data, tree.data(), static_cast<std::uint16_t>(tree.size()),
                static_cast<std::uint16_t>(length));
    // A link start sets 1, and the two target bytes lead through 2 to 3, so a target byte of 10
    // moves the state on without adding a line. State 3 lasts until a symbol of at least
    // kSymHiddenEnd.
    int markup = 0;  // 0: text; 1, 2: target bytes to come; 3: hidden text
    for (std::int16_t s; (s = decodeNext()) >= 0;) {
        out.symbols.push_back(static_cast<std::uint8_t>(s));
        if (markup == 3) {
            if (s >= format::kSymHiddenEnd) markup = 0;
        } else if (markup != 0) {
            ++markup;
        } else if (s == format::kSymLinkStart) {
            markup = 1;
        } else if (s == format::kSymLineEnd) {
            // The offset counts from data. decodeAlign() then skips to a byte boundary; without it
            // the next line would be decoded from the middle of a byte.
            out.lines.push_back(static_cast<std::uint16_t>(decoder.src - data));
            decodeAlign();
        }
    }
    return out;
}

}  // namespace lv::test

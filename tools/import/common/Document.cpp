/*
 * Puts lines together from plain and linked spans, and tests lines and words for the importers.
 * text and link return the line itself, so calls can be chained.
 */
#include "tools/import/common/Document.h"

#include "codec/HiddenText.h"

namespace lv::import {

Line& Line::text(std::string_view t) {
    if (t.empty()) return *this;
    // Plain text joins a plain span before it, so text("a").text("b") leaves one span.
    if (!spans.empty() && !spans.back().link) {
        spans.back().text += t;
    } else {
        spans.push_back({std::string(t), std::nullopt});
    }
    return *this;
}

Line& Line::link(std::string_view shown, LinkTarget target) {
    spans.push_back({std::string(shown), std::move(target)});
    return *this;
}

bool Line::blank() const {
    for (const auto& s : spans) {
        if (s.link || s.text.find_first_not_of(" \t") != std::string::npos) return false;
    }
    return true;
}

bool isScreenWord(std::string_view word) {
    if (word.empty() || word.size() > 79) return false;
    for (const char c : word) {
        if (!isWordChar(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace lv::import

/*
 * Collects errors and warnings in the order they are found and sorts them by position only for
 * printing. Past the error limit, further errors are dropped while warnings are still kept.
 */
#include "tools/common/Diagnostics.h"

#include <algorithm>

#include "tools/common/MessageText.h"

namespace lv::tool {

void Diagnostics::error(SourcePos pos, std::string message) {
    // The 50th error is still stored; a 51st is neither stored nor counted.
    if (full()) return;
    list_.push_back({pos, false, std::move(message)});
    ++errors_;
}

void Diagnostics::warning(SourcePos pos, std::string message) {
    list_.push_back({pos, true, std::move(message)});
}

void Diagnostics::print(std::ostream& out) const {
    // Pointers are sorted, so list() keeps its order; the stable sort leaves messages at one
    // position as found.
    std::vector<const Diagnostic*> sorted;
    for (const auto& d : list_) sorted.push_back(&d);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic* a, const Diagnostic* b) {
        return a->pos.line != b->pos.line ? a->pos.line < b->pos.line
                                          : a->pos.column < b->pos.column;
    });
    const std::string shownFile = escapeControls(file_);
    for (const auto* d : sorted) {
        out << shownFile << ':' << d->pos.line << ':' << d->pos.column << ": "
            << (d->warning ? "warning: " : "") << escapeControls(d->message) << '\n';
    }
    if (full()) out << shownFile << ": too many errors, stopped reading\n";
}

}  // namespace lv::tool

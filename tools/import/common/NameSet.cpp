/*
 * An open-addressing hash table, filled by the constructor and only read afterwards: find() probes
 * from the hashed slot in the same order as the insertion did.
 */
#include "tools/import/common/NameSet.h"

#include <functional>
#include <utility>

namespace lv::import {

NameSet::NameSet(std::vector<std::string_view> names) : names_(std::move(names)) {
    // A power of two, so that masking wraps the index, and at least twice the names, so that an
    // empty slot ends every probe: 9 names get 32 slots.
    std::size_t size = 16;
    while (size < 2 * names_.size()) size *= 2;
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::size_t at = std::hash<std::string_view>{}(names_[i]) & mask;
        while (slots_[at] != 0 && names_[slots_[at] - 1] != names_[i]) at = (at + 1) & mask;
        if (slots_[at] != 0) continue;  // given before
        slots_[at] = static_cast<std::uint32_t>(i + 1);
        ++count_;
    }
}

std::size_t NameSet::find(std::string_view name) const {
    if (slots_.empty()) return npos;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(name)&mask; slots_[at] != 0;
         at = (at + 1) & mask) {
        if (names_[slots_[at] - 1] == name) return slots_[at] - 1;
    }
    return npos;
}

}  // namespace lv::import

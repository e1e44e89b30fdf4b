#pragma once
// A set of names looked up by hashing, for many thousand names each asked for
// once (the library's card files and the record's lines, for each page of a
// run): one table of places twice their number, no allocation a name. The
// names are views of text that outlives the set.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lv::import {

class NameSet {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    NameSet() = default;
    // Of a name given twice, the first place is kept.
    explicit NameSet(std::vector<std::string_view> names);

    // Where the name was in the names given, or npos.
    std::size_t find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != npos; }
    // How many different names.
    std::size_t size() const { return count_; }

private:
    std::vector<std::string_view> names_;
    std::vector<std::uint32_t> slots_;  // 0: empty, else a place in names_ plus one
    std::size_t count_ = 0;
};

}  // namespace lv::import

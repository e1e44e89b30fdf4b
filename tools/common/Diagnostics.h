#pragma once
// Errors and warnings about a source, each at a line and column, printed as
// FILE:LINE:COLUMN: message (warnings with "warning: " before the message).

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace lv::tool {

// 1-based line and column; the column counts characters, a tab as one.
struct SourcePos {
    int line = 0;
    int column = 0;
};

struct Diagnostic {
    SourcePos pos;
    bool warning = false;
    std::string message;
};

class Diagnostics {
public:
    // After this many errors a source is not read further.
    static constexpr std::size_t kMaxErrors = 50;

    explicit Diagnostics(std::string file) : file_(std::move(file)) {}

    void error(SourcePos pos, std::string message);
    void warning(SourcePos pos, std::string message);

    std::size_t errors() const { return errors_; }
    bool failed() const { return errors_ > 0; }
    bool full() const { return errors_ >= kMaxErrors; }
    const std::string& file() const { return file_; }
    const std::vector<Diagnostic>& list() const { return list_; }

    // In order of position; errors and warnings mixed.
    void print(std::ostream& out) const;

private:
    std::string file_;
    std::vector<Diagnostic> list_;
    std::size_t errors_ = 0;
};

}  // namespace lv::tool

#pragma once
// What a search looks for, compiled once: a text, found as typed or, when the text
// has no capital letter, in either case; or a regular expression (PCRE2, when the
// viewer is built with it), under the same rule for case. Matches lie within a line
// and are never empty.

#include <memory>
#include <string>
#include <string_view>

namespace lv {

class SearchPattern {
public:
    // A pattern, or nothing with the reason in error (a bad expression, a viewer
    // built without regular expressions).
    static std::unique_ptr<SearchPattern> compile(std::string_view text, bool regex,
                                                  std::string& error);
    ~SearchPattern();
    SearchPattern(const SearchPattern&) = delete;
    SearchPattern& operator=(const SearchPattern&) = delete;

    // The form of a line that find searches (case folded where the pattern ignores
    // case); made in place.
    void prepare(std::string& line) const;

    enum class Found : std::uint8_t { match, none, tooComplex };
    // The first match in a prepared line that starts at col or later: its column and
    // length. tooComplex when an expression takes more steps than a line may cost.
    Found find(std::string_view line, std::size_t col, std::size_t& at, std::size_t& length) const;

    bool isRegex() const { return regex_; }
    // Whether prepare folds lines to capitals.
    bool foldsCase() const { return fold_; }

private:
    struct Expression;
    SearchPattern() = default;
    bool regex_ = false;
    bool fold_ = false;
    std::string needle_;
    std::unique_ptr<Expression> expression_;
};

// Without a capital letter in text the search ignores case (a-z and the accented
// letters of code page 437 that have capitals); in an expression, the letter after
// a backslash does not count (\S is a class, not a capital).
bool searchFoldsCase(std::string_view text, bool regex);

// Whether this viewer was built with regular expressions.
bool searchHasRegex();

}  // namespace lv

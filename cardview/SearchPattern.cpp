/*
 * Turns a search text into a matcher once, then finds its matches one line at a time, by plain
 * substring search or through PCRE2. compile decides from the raw text whether case counts. When
 * it does not, prepare folds each line to capitals to meet a pattern treated the same way, so a
 * line has to go through prepare before find. Folding swaps byte for byte, so the columns find
 * reports also hold in the unfolded line.
 */
#include "cardview/SearchPattern.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "base/ErrorCodes.h"

#ifdef LV_HAVE_PCRE2
// Has to stand before the include: pcre2.h maps its generic names to the 8-bit functions by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

namespace lv {

namespace {

// Small letters of code page 437 and their capitals, beyond a-z.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 8> kAccentedPairs = {{
    {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
    {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
}};

// Every byte to its capital, where it has one.
const std::array<std::uint8_t, 256>& capitals() {
    // Built on the first call and shared afterwards. It starts as the identity, so a byte without
    // a capital maps to itself; the pairs then turn 0x81 into 0x9A, for instance.
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
        for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 'A');
        for (auto [small, capital] : kAccentedPairs) t[small] = capital;
        return t;
    }();
    return table;
}

bool isCapital(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') return true;
    return std::any_of(kAccentedPairs.begin(), kAccentedPairs.end(),
                       [c](auto pair) { return pair.second == c; });
}

void foldInPlace(std::string& s) {
    // The cast to unsigned comes first because char may be signed, and 0x81 would then index
    // before the table.
    for (char& c : s) c = static_cast<char>(capitals()[static_cast<std::uint8_t>(c)]);
}

}  // namespace

bool searchFoldsCase(std::string_view text, bool regex) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (regex && text[i] == '\\') {
            // Steps over the escaped character as well: \Sab still folds case, while \SAb does
            // not, because of its A.
            ++i;
            continue;
        }
        if (isCapital(static_cast<std::uint8_t>(text[i]))) return false;
    }
    return true;
}

#ifdef LV_HAVE_PCRE2

// Steps one line may cost a match, and the memory it may use: a pattern that
// backtracks without end stops with a message instead of holding the viewer.
constexpr std::uint32_t kMatchLimit = 1'000'000;
// Counted in KiB, so this is 16 MiB.
constexpr std::uint32_t kHeapLimitKiB = 16 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

// Owns the PCRE2 objects of one expression. Each pointer stays null until its object exists, and
// the free functions accept null, so compile can return early at any step.
struct SearchPattern::Expression {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    ~Expression() {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

bool searchHasRegex() { return true; }

#else

// Left empty but complete, since the unique_ptr member needs a complete type to destroy.
struct SearchPattern::Expression {};

bool searchHasRegex() { return false; }

#endif

// Defined here because Expression is incomplete in the header.
SearchPattern::~SearchPattern() = default;

std::unique_ptr<SearchPattern> SearchPattern::compile(std::string_view text, bool regex,
                                                      std::string& error) {
    std::unique_ptr<SearchPattern> p(new SearchPattern);
    p->regex_ = regex;
    p->fold_ = searchFoldsCase(text, regex);
    p->needle_ = text;
    if (!regex) {
        if (p->fold_) foldInPlace(p->needle_);
        return p;
    }
#ifdef LV_HAVE_PCRE2
    // The subject is folded to capitals; the expression's own letters are matched
    // without case by PCRE2, and its accented letters (bytes that have no meaning in
    // an expression) are folded as the subject is.
    std::uint32_t options = 0;
    if (p->fold_) {
        options |= PCRE2_CASELESS;
        // Only bytes from 0x80 up are folded here: raising ASCII letters would turn \s into \S and
        // reverse its meaning.
        for (char& c : p->needle_) {
            if (static_cast<std::uint8_t>(c) >= 0x80) c = static_cast<char>(capitals()[static_cast<std::uint8_t>(c)]);
        }
    }
    auto e = std::make_unique<Expression>();
    int code = 0;
    PCRE2_SIZE offset = 0;
    e->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p->needle_.data()), p->needle_.size(), options,
                            &code, &offset, nullptr);
    if (!e->code) {
        std::array<PCRE2_UCHAR, 256> message{};
        pcre2_get_error_message(code, message.data(), message.size());
        // PCRE2 counts the offset from 0, the message from 1.
        error = "Bad expression: " + std::string(reinterpret_cast<const char*>(message.data())) +
                " (at " + std::to_string(offset + 1) + ")";
        return nullptr;
    }
    // JIT where the library has it; the interpreter otherwise.
    pcre2_jit_compile(e->code, PCRE2_JIT_COMPLETE);
    // Every find on this pattern writes its result here, so although find is const, two threads
    // must not share one pattern.
    e->data = pcre2_match_data_create_from_pattern(e->code, nullptr);
    e->context = pcre2_match_context_create(nullptr);
    if (!e->data || !e->context) {
        error = errorMessage(errNoMemory);
        return nullptr;
    }
    pcre2_set_match_limit(e->context, kMatchLimit);
    pcre2_set_heap_limit(e->context, kHeapLimitKiB);
    e->stack = pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
    if (e->stack) pcre2_jit_stack_assign(e->context, nullptr, e->stack);
    p->expression_ = std::move(e);
    return p;
#else
    error = "No regular expressions: lv was built without PCRE2";
    return nullptr;
#endif
}

void SearchPattern::prepare(std::string& line) const {
    if (fold_) foldInPlace(line);
}

SearchPattern::Found SearchPattern::find(std::string_view line, std::size_t col, std::size_t& at,
                                         std::size_t& length) const {
    // A start beyond the end is no match; PCRE2 would report it as an error, which would come out
    // as tooComplex.
    if (col > line.size()) return Found::none;
    if (!regex_) {
        // string_view::find would report an empty needle at every column, but matches are never
        // empty.
        if (needle_.empty()) return Found::none;
        const std::size_t i = line.find(needle_, col);
        if (i == std::string_view::npos) return Found::none;
        at = i;
        length = needle_.size();
        return Found::match;
    }
#ifdef LV_HAVE_PCRE2
    const Expression& e = *expression_;
    // The whole line is passed with col as the start offset, so ^ and lookbehind still see what
    // stands before col. PCRE2_NOTEMPTY makes x* find nothing in "ab".
    const int rc = pcre2_match(e.code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), col,
                               PCRE2_NOTEMPTY, e.data, e.context);
    if (rc == PCRE2_ERROR_NOMATCH) return Found::none;
    // Takes in the match limit and any other PCRE2 error; at and length keep their old values.
    if (rc < 0) return Found::tooComplex;
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(e.data);
    at = v[0];
    length = v[1] - v[0];
    return Found::match;
#else
    (void)at;
    (void)length;
    // Not reached in such a build, as compile returns no pattern for an expression.
    return Found::none;
#endif
}

}  // namespace lv

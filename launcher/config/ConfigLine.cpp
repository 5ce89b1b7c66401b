#include "launcher/config/ConfigLine.h"

#include "support/ByteSearch.h"
#include "support/Text.h"

#include <algorithm>
#include <cstring>

namespace config {

const char* skipPrefix(const char* text, const char* prefix) {
    std::size_t length = std::strlen(prefix);
    return std::strncmp(text, prefix, length) == 0 ? text + length : nullptr;
}

bool cutOptionValue(char*& cursor, char*& end, const char* key) {
    if (!skipPrefix(cursor, key)) {
        return false;
    }
    char* value = cursor + std::strlen(key);
    char* valueEnd = trimTrailingWhitespace(value, end);
    if (*value == '"') {
        ++value;
    }
    // The closing quote is looked for only behind the opening one, so a lone quote is not
    // taken for both.
    if (valueEnd > value && valueEnd[-1] == '"') {
        *--valueEnd = '\0';
    }
    cursor = value;
    end = valueEnd;
    return true;
}

// In place and in one pass from quote to quote, moving each run between escapes down once: a
// value of default options may be a megabyte, and needs no second buffer of its size.
char* removeQuoteEscapes(char* begin, char* end) {
    char* kept = begin;
    char* run = begin;
    for (char* quote = begin; (quote = findFirstOf(quote, end, '"')) != end; ++quote) {
        if (quote != begin && quote[-1] == '\\') {
            kept = std::copy(run, quote - 1, kept);
            run = quote;
        }
    }
    return std::copy(run, end, kept);
}

} // namespace config

#include "launcher/config/ConfigLine.h"

#include "support/Text.h"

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

// Run by run between the escapes, into a text of the value's size, in one pass over the value
// from quote to quote: a value of default options may be a megabyte.
std::string removeQuoteEscapes(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    std::size_t run = 0;
    for (std::size_t quote = value.find('"', 1); quote != std::string_view::npos;
         quote = value.find('"', quote + 1)) {
        if (value[quote - 1] == '\\') {
            result.append(value, run, quote - 1 - run);
            run = quote;
        }
    }
    result.append(value, run);
    return result;
}

} // namespace config

#include "launcher/config/ConfigLine.h"

#include "support/Text.h"

#include <cstring>

namespace config {

const char* skipPrefix(const char* text, const char* prefix) {
    std::size_t length = std::strlen(prefix);
    return std::strncmp(text, prefix, length) == 0 ? text + length : nullptr;
}

bool cutOptionValue(char*& cursor, const char* key) {
    if (!skipPrefix(cursor, key)) {
        return false;
    }
    char* value = cursor + std::strlen(key);
    char* end = trimTrailingWhitespace(value);
    if (*value == '"') {
        ++value;
    }
    // The closing quote is looked for only behind the opening one, so a lone quote is not
    // taken for both.
    if (end > value && end[-1] == '"') {
        end[-1] = '\0';
    }
    cursor = value;
    return true;
}

// Run by run between the escapes, into a text of the value's size: a value of default options
// may be a megabyte.
std::string removeQuoteEscapes(const char* value) {
    const char* end = value + std::strlen(value);
    std::string result;
    result.reserve(static_cast<std::size_t>(end - value));
    for (const char* run = value;;) {
        const char* escape = std::strstr(run, "\\\"");
        if (!escape) {
            result.append(run, end);
            return result;
        }
        result.append(run, escape);
        run = escape + 1;
    }
}

} // namespace config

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

std::string removeQuoteEscapes(const char* value) {
    std::string result;
    for (const char* c = value; *c != '\0'; ++c) {
        if (!(c[0] == '\\' && c[1] == '"')) {
            result.push_back(*c);
        }
    }
    return result;
}

} // namespace config

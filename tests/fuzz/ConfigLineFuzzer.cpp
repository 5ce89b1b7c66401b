// A configuration line as the reader handles it: leading white space, the comment test, the
// keys in their order, the value cut and, for the options, the quote escapes; each step against
// a plain statement of it.
#include "launcher/config/ConfigLine.h"
#include "support/Text.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstring>
#include <vector>

namespace {

// Each key ends in "=" and none is the beginning of another, so a line can match at most one of
// them. That is why the loop below may stop at the first match.
const char* const keys[] = {
    "default_userdir=", "default_cachedir=", "default_options=", "extra_clusters=", "jdkhome="};

// The white space goes before the quotes, so a closing quote followed by blanks is still found,
// while blanks inside the quotes stay. Each quote is dropped on its own, without needing its
// partner. A value of one lone quote is empty after the first step, hence the second test for
// empty.
std::string expectedValue(const std::string& line, const std::string& key) {
    std::string value = line.substr(key.size());
    // For a value of white space alone the search gives npos, and npos + 1 wraps to 0, so
    // everything is erased.
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    if (!value.empty() && value.front() == '"') {
        value.erase(0, 1);
    }
    if (!value.empty() && value.back() == '"') {
        value.pop_back();
    }
    return value;
}

std::string expectedUnescaped(std::string value) {
    // After the erase the quote itself stands at "at", so the search goes on behind it. Two
    // backslashes and a quote therefore lose one backslash, and the one left is not taken for a
    // new escape.
    for (std::size_t at = value.find("\\\""); at != std::string::npos;
         at = value.find("\\\"", at + 1)) {
        value.erase(at, 1);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = textOf(data, size);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = skipLeadingWhitespace(buffer.data());
    std::string::size_type first = text.find_first_not_of(" \t\r\n");
    std::string line = first == std::string::npos ? std::string() : text.substr(first);
    FUZZ_CHECK(line == cursor);
    if (line.empty() || line[0] == '#') {
        return 0;
    }
    for (const char* key : keys) {
        char* start = cursor;
        // Set afresh for each key, because a match moves both cursor and end to the bounds of the
        // value.
        char* end = buffer.data() + text.size();
        bool matched = config::cutOptionValue(cursor, end, key);
        FUZZ_CHECK(matched == (line.compare(0, std::strlen(key), key) == 0));
        if (!matched) {
            FUZZ_CHECK(cursor == start && line == cursor);
            continue;
        }
        std::string value = expectedValue(line, key);
        // Compared once up to the NUL and once up to end, so the terminator has to lie exactly at
        // end.
        FUZZ_CHECK(value == cursor && value == std::string(cursor, end));
        FUZZ_CHECK(std::string(cursor, config::removeQuoteEscapes(cursor, end)) ==
                   expectedUnescaped(value));
        break;
    }
    return 0;
}

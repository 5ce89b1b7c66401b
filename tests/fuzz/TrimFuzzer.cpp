// The two trims against the standard library's search for the four white-space characters;
// the trailing trim must change nothing but the white space it removes.
#include "support/Text.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = textOf(data, size);
    const char* const whitespace = " \t\r\n";
    std::string::size_type first = text.find_first_not_of(whitespace);
    const char* skipped = skipLeadingWhitespace(text.c_str());
    FUZZ_CHECK(skipped == text.c_str() + (first == std::string::npos ? text.size() : first));

    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* end = trimTrailingWhitespace(buffer.data(), buffer.data() + text.size());
    std::string kept = text.substr(0, text.find_last_not_of(whitespace) + 1);
    FUZZ_CHECK(end == buffer.data() + kept.size());
    FUZZ_CHECK(std::memcmp(buffer.data(), kept.data(), kept.size()) == 0);
    for (std::size_t i = kept.size(); i < buffer.size(); ++i) {
        FUZZ_CHECK(buffer[i] == '\0');
    }
    return 0;
}

// The line reader over a file of any bytes: the lines are the file split at CR LF, LF and lone
// CR, and a last line without a line end counts when it is not empty.
#include "launcher/config/LineReader.h"
#include "tests/fuzz/FuzzInput.h"

#include <vector>

namespace {

constexpr std::size_t fuzzBlockBytes = 4096;

std::vector<std::string> expectedLines(std::string content) {
    // From one pair on, not from the start: CR CR LF is a lone CR and then CR LF.
    for (std::string::size_type at = content.find("\r\n"); at != std::string::npos;
         at = content.find("\r\n", at + 1)) {
        content.erase(at, 1);
    }
    for (char& c : content) {
        c = c == '\r' ? '\n' : c;
    }
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = content.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(content.substr(start, end - start));
    }
    if (start < content.size()) {
        lines.push_back(content.substr(start));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string content(reinterpret_cast<const char*>(data), size);
    // A stream over the input itself, so no disk is in the loop.
    std::vector<char> bytes(content.begin(), content.end());
    bytes.push_back('\0');
    std::FILE* file = fmemopen(bytes.data(), content.size(), "r");
    FUZZ_CHECK(file != nullptr);
    std::vector<std::string> lines;
    // Blocks of the seed corpus's size, so that inputs of a few blocks cross their boundaries.
    config::LineReader reader(file, fuzzBlockBytes);
    for (config::TextLine line; reader.next(line);) {
        FUZZ_CHECK(line.text[line.size] == '\0');
        FUZZ_CHECK(line.holdsNul == (line.view().find('\0') != std::string_view::npos));
        lines.emplace_back(line.view());
    }
    FUZZ_CHECK(!std::ferror(file));
    std::fclose(file);
    FUZZ_CHECK(lines == expectedLines(content));
    return 0;
}

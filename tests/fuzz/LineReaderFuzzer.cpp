// The line reader over a file of any bytes: the lines are the file split at CR LF, LF and lone
// CR, and a last line without a line end counts when it is not empty.
#include "launcher/config/LineReader.h"
#include "tests/fuzz/FuzzInput.h"

#include <memory>
#include <vector>

namespace {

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
    const std::string content(reinterpret_cast<const char*>(data), size);
    // The file's bytes and the one byte to spare that the reader is given, and nothing beyond
    // them, so that the sanitizer sees a read or write past them.
    std::unique_ptr<char[]> bytes(new char[content.size() + 1]);
    content.copy(bytes.get(), content.size());
    std::vector<std::string> lines;
    config::LineReader reader(bytes.get(), content.size());
    for (config::TextLine line; reader.next(line);) {
        FUZZ_CHECK(line.text[line.size] == '\0');
        FUZZ_CHECK(line.holdsNul == (line.view().find('\0') != std::string_view::npos));
        lines.emplace_back(line.view());
    }
    FUZZ_CHECK(lines == expectedLines(content));
    return 0;
}

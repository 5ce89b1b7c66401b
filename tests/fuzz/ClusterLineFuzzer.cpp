// A cluster-file line: the entry cut and the platform-entry test, against plain statements of
// both; any byte may stand in the line, a NUL included.
#include "launcher/config/ClusterLine.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// The plain model of clusterEntry: leading white space is skipped, and blank lines and # lines
// give no entry. A space inside does not end the entry, but a tab, CR or LF does: " a b\tc" gives
// "a b".
bool expectedEntry(const std::string& line, std::string& entry) {
    std::string::size_type start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || line[start] == '#') {
        return false;
    }
    std::string rest = line.substr(start);
    entry = rest.substr(0, rest.find_first_of("\t\r\n"));
    return true;
}

bool expectedPlatform(const std::string& entry) {
    std::string component = entry;
    // One backslash anywhere makes it the only separator: a/b\platform1 leaves platform1, but
    // a\b/platform leaves b/platform, which fails the prefix test.
    char separator = entry.find('\\') != std::string::npos ? '\\' : '/';
    for (std::string::size_type at; (at = component.find(separator)) != std::string::npos;) {
        component.erase(0, at + 1);
    }
    return component.rfind("platform", 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    std::string_view entry;
    std::string expected;
    bool isEntry = config::clusterEntry(line, entry);
    FUZZ_CHECK(isEntry == expectedEntry(line, expected));
    if (isEntry) {
        FUZZ_CHECK(entry == expected);
        FUZZ_CHECK(entry.find_first_of("\t\r\n") == std::string_view::npos);
    }
    // Takes the raw line, not the cut entry, so the comparison also runs on input that holds no
    // entry.
    FUZZ_CHECK(config::isPlatformEntry(line) == expectedPlatform(line));
    return 0;
}

// A configured directory value: the placeholder split against a plain statement of the rule, for
// both kinds; the value is what a configuration line hands over, up to its first NUL.
#include "launcher/config/DirectoryValue.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstring>

namespace {

void checkSplit(const std::string& value, DirectoryKind kind) {
    const config::DirectoryValue parts = config::splitDirectoryValue(value.c_str(), kind);
    const std::string root = config::directoryKindRow(kind).rootPlaceholder;
    config::Placeholder expected = config::Placeholder::none;
    std::size_t taken = 0;
    if (value.rfind("${HOME}", 0) == 0) {
        expected = config::Placeholder::home;
        taken = std::strlen("${HOME}");
    } else if (value.rfind(root, 0) == 0) {
        expected = config::Placeholder::root;
        taken = root.size();
    }
    FUZZ_CHECK(parts.placeholder == expected);
    FUZZ_CHECK(parts.rest == value.c_str() + taken);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string value = textOf(data, size);
    checkSplit(value, DirectoryKind::user);
    checkSplit(value, DirectoryKind::cache);
    const std::string root = config::defaultRootOf(value);
    FUZZ_CHECK(value.rfind(root, 0) == 0);
    FUZZ_CHECK(root.size() == value.size() || value[root.size()] == '\\');
    FUZZ_CHECK(root.size() == value.size() ||
               value.find('\\', root.size() + 1) == std::string::npos);
    return 0;
}

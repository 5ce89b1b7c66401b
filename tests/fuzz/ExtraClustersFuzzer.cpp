// The extra-clusters split: no piece is empty or holds ";", and the pieces joined by single
// ";" are the value with its runs of ";" made single and those at either end dropped.
#include "launcher/config/ClusterLine.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

std::string collapsedSeparators(const std::string& value) {
    std::string result;
    for (char c : value) {
        if (c != ';' || (!result.empty() && result.back() != ';')) {
            result += c;
        }
    }
    if (!result.empty() && result.back() == ';') {
        result.pop_back();
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string value(reinterpret_cast<const char*>(data), size);
    std::string joined;
    for (const std::string& piece : config::splitClusterList(value)) {
        FUZZ_CHECK(!piece.empty());
        FUZZ_CHECK(piece.find(';') == std::string::npos);
        joined += (joined.empty() ? "" : ";") + piece;
    }
    FUZZ_CHECK(joined == collapsedSeparators(value));
    return 0;
}

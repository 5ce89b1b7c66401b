#include "launcher/config/ClusterLine.h"

#include "support/Text.h"

#include <algorithm>

namespace config {

namespace {
bool endsEntry(char c) {
    return c == '\t' || c == '\r' || c == '\n';
}
} // namespace

// Byte by byte over the whole line: a NUL in it must not end the entry early. Nothing is copied:
// a cluster file may hold a hundred thousand entries.
bool clusterEntry(std::string_view line, std::string_view& entry) {
    auto start = std::find_if_not(line.begin(), line.end(), isWhitespace);
    if (start == line.end() || *start == '#') {
        return false;
    }
    const auto end = std::find_if(start, line.end(), endsEntry);
    entry = line.substr(static_cast<std::size_t>(start - line.begin()),
                        static_cast<std::size_t>(end - start));
    return true;
}

bool isPlatformEntry(std::string_view entry) {
    std::string_view::size_type separator = entry.rfind('\\');
    if (separator == std::string_view::npos) {
        separator = entry.rfind('/');
    }
    std::string_view::size_type component = separator == std::string_view::npos ? 0 : separator + 1;
    return entry.compare(component, 8, "platform") == 0;
}

std::vector<std::string> splitClusterList(const std::string& value) {
    std::vector<std::string> pieces;
    std::string::size_type start = value.find_first_not_of(';');
    while (start != std::string::npos) {
        std::string::size_type end = value.find(';', start);
        pieces.push_back(value.substr(start, end == std::string::npos ? end : end - start));
        start = value.find_first_not_of(';', end);
    }
    return pieces;
}

} // namespace config

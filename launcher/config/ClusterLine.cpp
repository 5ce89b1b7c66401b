#include "launcher/config/ClusterLine.h"

#include "support/Text.h"

#include <cstring>

bool clusterEntry(const std::string& line, std::string& entry) {
    const char* start = skipLeadingWhitespace(line.c_str());
    if (*start == '\0' || *start == '#') {
        return false;
    }
    entry.assign(start, std::strcspn(start, "\t\r\n"));
    return true;
}

bool isPlatformEntry(const std::string& entry) {
    std::string::size_type separator = entry.rfind('\\');
    if (separator == std::string::npos) {
        separator = entry.rfind('/');
    }
    std::string::size_type component = separator == std::string::npos ? 0 : separator + 1;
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

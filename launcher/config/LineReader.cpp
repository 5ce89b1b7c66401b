#include "launcher/config/LineReader.h"

namespace {

void dropCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
}

} // namespace

// Character by character rather than through a fixed buffer: a long line must never come back
// as several lines, one of which could then be taken for a key or a cluster.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\n') {
            dropCarriageReturn(line);
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return !line.empty() && !std::ferror(file);
}

bool isTextLine(const std::string& line) {
    return line.find('\0') == std::string::npos;
}

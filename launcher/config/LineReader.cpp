#include "launcher/config/LineReader.h"

// Character by character rather than through a fixed buffer: a long line must never come back
// as several lines, one of which could then be taken for a key or a cluster. A lone CR ends a
// line too, so that a file with old line ends does not become one line whose first entry hides
// the others.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\n') {
            return true;
        }
        if (c == '\r') {
            int next = std::getc(file);
            if (next != '\n' && next != EOF) {
                std::ungetc(next, file);
            }
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return !line.empty() && !std::ferror(file);
}

void dropByteOrderMark(std::string& line) {
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        line.erase(0, 3);
    }
}

bool isTextLine(const std::string& line) {
    return line.find('\0') == std::string::npos;
}

#include "launcher/config/LineReader.h"

#include <algorithm>

namespace config {

LineReader::LineReader(std::FILE* source, std::size_t blockBytes)
    : file(source), block(blockBytes) {}

namespace {
bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}
} // namespace

// A block at a time rather than a library call per byte: a cluster file of thousands of
// entries is read on every launch. A long line never comes back as several lines, one of which
// could then be taken for a key or a cluster; a lone CR ends a line too, so that a file with old
// line ends does not become one line whose first entry hides the others. Bytes are taken as
// they are, NUL included.
bool LineReader::next(std::string& line) {
    line.clear();
    for (;;) {
        if (position == filled && !refill()) {
            return !line.empty() && !std::ferror(file);
        }
        if (afterCarriageReturn) {
            afterCarriageReturn = false;
            if (block[position] == '\n') {
                ++position;
                continue;
            }
        }
        const char* begin = block.data() + position;
        const char* end = block.data() + filled;
        const char* lineEnd = std::find_if(begin, end, isLineEnd);
        line.append(begin, lineEnd);
        position = static_cast<std::size_t>(lineEnd - block.data());
        if (lineEnd != end) {
            ++position;
            afterCarriageReturn = *lineEnd == '\r';
            return true;
        }
    }
}

bool LineReader::refill() {
    position = 0;
    filled = std::fread(block.data(), 1, block.size(), file);
    return filled > 0;
}

void dropByteOrderMark(std::string& line) {
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        line.erase(0, 3);
    }
}

bool isTextLine(const std::string& line) {
    return line.find('\0') == std::string::npos;
}

} // namespace config

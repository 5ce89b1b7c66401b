#include "launcher/config/LineReader.h"

#include <sys/stat.h>

#include <algorithm>

namespace config {

LineReader::LineReader(std::FILE* source, std::size_t wholeFileBytes)
    : file(source), block(lineReaderBlockBytes), wholeFileLimit(wholeFileBytes) {}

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

// One read for a whole file of a size the stream can tell, rather than a call a block; a stream
// that cannot tell it (a pipe, a device) is read a block at a time.
bool LineReader::refill() {
    if (!sized) {
        sized = true;
        const std::size_t bytes = bytesLeft();
        if (bytes >= block.size() && wholeFileLimit > block.size()) {
            block.resize(std::min(bytes + 1, wholeFileLimit));
        }
    }
    position = 0;
    filled = std::fread(block.data(), 1, block.size(), file);
    return filled > 0;
}

// Only sizes the block: the file is read until a read gives nothing, whatever was told here.
std::size_t LineReader::bytesLeft() {
    struct stat status = {};
    const long start = std::ftell(file);
    if (start < 0 || fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size <= start) {
        return 0;
    }
    return static_cast<std::size_t>(status.st_size - start);
}

std::string_view LineReader::ahead() {
    if (position == filled) {
        refill();
    }
    return std::string_view(block.data() + position, filled - position);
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

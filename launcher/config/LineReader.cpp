#include "launcher/config/LineReader.h"

#include <algorithm>

LineReader::LineReader(std::FILE* source) : file(source), block(lineReaderBlockBytes) {}

// A block at a time rather than a library call per byte: a cluster file of thousands of
// entries is read on every launch. Bytes are taken as they are, NUL included.
bool LineReader::next(std::string& line) {
    line.clear();
    for (;;) {
        if (position == filled && !refill()) {
            return !line.empty() && !std::ferror(file);
        }
        const char* begin = block.data() + position;
        const char* end = block.data() + filled;
        const char* lineEnd = std::find(begin, end, '\n');
        line.append(begin, lineEnd);
        position = static_cast<std::size_t>(lineEnd - block.data());
        if (lineEnd != end) {
            ++position;
            // Only now is the whole line there: its CR may have come at the end of the last block.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
    }
}

bool LineReader::refill() {
    position = 0;
    filled = std::fread(block.data(), 1, block.size(), file);
    return filled > 0;
}

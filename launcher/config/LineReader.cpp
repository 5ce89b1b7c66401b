#include "launcher/config/LineReader.h"

#include "support/ByteSearch.h"

#include <cstring>

namespace config {

LineReader::LineReader(std::FILE* source, std::size_t bytes)
    : file(source), ownBlock(new char[bytes]), block(ownBlock.get()), blockBytes(bytes) {}

LineReader::LineReader(std::FILE* source, char* callersBlock, std::size_t bytes)
    : file(source), block(callersBlock), blockBytes(bytes) {}

namespace {

// The first line end in [begin, end), or end; seen is set when a NUL byte lies before it. The
// search stops at every control byte up to CR, a tab among them, and goes on past the others.
char* findLineEnd(char* begin, char* end, bool& seen) {
    for (char* at = begin;; ++at) {
        at = findFirstBelowOr(at, end, '\r' + 1);
        if (at == end || *at == '\n' || *at == '\r') {
            return at;
        }
        seen |= *at == '\0';
    }
}

} // namespace

// A block at a time rather than a library call per byte, one pass over each byte for the line
// end and a NUL alike, and a line that lies within one block is handed out where it lies: a
// cluster file of a hundred thousand entries is read on every launch. A long line never comes
// back as several lines, one of which could then be taken for a key or a cluster; a lone CR ends
// a line too, so that a file with old line ends does not become one line whose first entry hides
// the others. Bytes are taken as they are, NUL included.
bool LineReader::next(TextLine& line) {
    spanning.clear();
    bool gathering = false;
    line.holdsNul = false;
    for (;;) {
        if (position == filled && !refill()) {
            line.text = &spanning[0];
            line.size = spanning.size();
            return gathering && !spanning.empty() && !std::ferror(file);
        }
        if (afterCarriageReturn) {
            afterCarriageReturn = false;
            if (block[position] == '\n') {
                ++position;
                continue;
            }
        }
        char* begin = block + position;
        char* end = block + filled;
        char* found = findLineEnd(begin, end, line.holdsNul);
        position = static_cast<std::size_t>(found - block);
        if (found == end) {
            spanning.append(begin, found);
            gathering = true;
            continue;
        }
        ++position;
        afterCarriageReturn = *found == '\r';
        *found = '\0';
        if (gathering) {
            spanning.append(begin, found);
            line.text = &spanning[0];
            line.size = spanning.size();
        } else {
            line.text = begin;
            line.size = static_cast<std::size_t>(found - begin);
        }
        return true;
    }
}

bool LineReader::refill() {
    position = 0;
    filled = std::fread(block, 1, blockBytes, file);
    return filled > 0;
}

void dropByteOrderMark(TextLine& line) {
    static const char mark[] = "\xEF\xBB\xBF";
    if (line.size >= 3 && std::memcmp(line.text, mark, 3) == 0) {
        line.text += 3;
        line.size -= 3;
    }
}

} // namespace config

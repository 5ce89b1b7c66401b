#include "launcher/config/LineReader.h"

#include "support/ByteSearch.h"

#include <cstring>

namespace config {

LineReader::LineReader(char* text, std::size_t size) : position(text), end(text + size) {}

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

// One pass over each byte for the line end and a NUL alike: a cluster file of a hundred
// thousand entries is read on every launch. A lone CR ends a line too, so that a file with old
// line ends does not become one line whose first entry hides the others. Bytes are taken as they
// are, NUL included.
bool LineReader::next(TextLine& line) {
    if (position == end) {
        return false;
    }
    line.holdsNul = false;
    char* found = findLineEnd(position, end, line.holdsNul);
    line.text = position;
    line.size = static_cast<std::size_t>(found - position);
    position = found;
    if (found != end) {
        ++position;
        if (*found == '\r' && position != end && *position == '\n') {
            ++position;
        }
    }
    *found = '\0';
    return true;
}

void dropByteOrderMark(TextLine& line) {
    static const char mark[] = "\xEF\xBB\xBF";
    if (line.size >= 3 && std::memcmp(line.text, mark, 3) == 0) {
        line.text += 3;
        line.size -= 3;
    }
}

} // namespace config

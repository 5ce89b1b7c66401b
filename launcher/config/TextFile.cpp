#include "launcher/config/TextFile.h"

#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

namespace config {

namespace {

// What a stream that cannot tell its size (a pipe, a device) is first read into; the room
// doubles while the stream has more.
constexpr std::size_t unsizedStreamBytes = 32 * 1024;

// Binary mode: the reader handles the line ends itself, and the text mode of the runtime would
// end the file early at a Ctrl-Z byte.
std::FILE* openForReading(const char* path) {
    return std::fopen(path, "rb");
}

enum class Measured { yes, unknown, failed };

// The bytes from the stream's position to its end, the stream then back where it was.
Measured measureSize(std::FILE* file, std::size_t& bytes) {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return Measured::unknown;
    }
    const long end = std::ftell(file);
    if (std::fseek(file, start, SEEK_SET) != 0) {
        return Measured::failed;
    }
    if (end < start) {
        return Measured::unknown;
    }
    bytes = static_cast<std::size_t>(end - start);
    return Measured::yes;
}

} // namespace

char* WholeFileRoom::take(std::size_t bytes, std::size_t kept) {
    if (bytes > size) {
        ScopedVirtualMemory larger(
            VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
        if (larger.valid() && kept > 0) {
            std::memcpy(larger.get(), memory.get(), kept);
        }
        memory.reset(larger.release());
        size = memory.valid() ? bytes : 0;
    }
    return static_cast<char*>(memory.get());
}

void WholeFileRoom::release() {
    memory.reset();
    size = 0;
}

bool WholeFileRoom::holds(const char* text, std::size_t& offset) const {
    const char* begin = static_cast<const char*>(memory.get());
    if (!memory.valid() || std::less<const char*>()(text, begin) ||
        !std::less<const char*>()(text, begin + size)) {
        return false;
    }
    offset = static_cast<std::size_t>(text - begin);
    return true;
}

TextFileResult readWholeStream(std::FILE* file, WholeFileRoom& room, FileText& content,
                               std::size_t limit) {
    std::size_t bytes = 0;
    const Measured measured = measureSize(file, bytes);
    if (measured == Measured::failed) {
        return TextFileResult::readError;
    }
    if (measured == Measured::yes && bytes > limit) {
        return TextFileResult::tooLarge;
    }
    // One byte more than the file, so that the first read takes it whole and the next finds its
    // end; a file that has grown meanwhile is read on in a larger room, up to the limit.
    std::size_t capacity =
        std::min((measured == Measured::yes ? bytes : unsizedStreamBytes) + 1, limit + 1);
    content.size = 0;
    for (;;) {
        content.text = room.take(capacity + 1, content.size);
        if (!content.text) {
            return TextFileResult::readError;
        }
        const std::size_t wanted = capacity - content.size;
        const std::size_t count = std::fread(content.text + content.size, 1, wanted, file);
        content.size += count;
        if (count < wanted) {
            return std::ferror(file) ? TextFileResult::readError : TextFileResult::read;
        }
        if (content.size > limit) {
            return TextFileResult::tooLarge;
        }
        capacity = std::min(capacity * 2, limit + 1);
    }
}

TextFileResult readTextFile(const char* path, WholeFileRoom& room, FileText& content) {
    // A file may be slow to open or read (a share, a pipe): no other launch waits for it.
    endTraceTurn();
    ScopedFile file(openForReading(path));
    if (!file.valid()) {
        return TextFileResult::cannotOpen;
    }
    return readWholeStream(file.get(), room, content);
}

void forEachTextLine(const FileText& content, const char* name, const TextLineHandler& take) {
    LineReader lines(content.text, content.size);
    TextLine line;
    for (unsigned number = 1; lines.next(line); ++number) {
        if (number == 1) {
            dropByteOrderMark(line);
        }
        if (line.holdsNul) {
            traceMessage("Skipping line %u of \"%s\": it holds a NUL byte.", number, name);
            continue;
        }
        take(line);
    }
}

bool readFilePart(const char* path, std::size_t offset, char* bytes, std::size_t size) {
    endTraceTurn();
    ScopedFile file(openForReading(path));
    return file.valid() && offset <= static_cast<std::size_t>(LONG_MAX) &&
           std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(bytes, 1, size, file.get()) == size;
}

} // namespace config

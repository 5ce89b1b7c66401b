#include "launcher/config/TextFile.h"

#include "support/ByteSearch.h"
#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace config {

namespace {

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

// The bytes from the stream's position to its end and the LF bytes among them, the stream then
// back where it was. Unknown for a stream that cannot tell its position (a pipe, a device);
// failed on a read error or when the stream cannot go back, so that its lines cannot be read.
Measured measureAhead(std::FILE* file, std::size_t& bytes, std::size_t& lineFeeds) {
    const long start = std::ftell(file);
    if (start < 0) {
        return Measured::unknown;
    }
    char chunk[lineReaderBlockBytes];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        bytes += count;
        lineFeeds += countOf(chunk, chunk + count, '\n');
    }
    return !std::ferror(file) && std::fseek(file, start, SEEK_SET) == 0 ? Measured::yes
                                                                        : Measured::failed;
}

// Every line the reader gives, in file order.
bool readLines(std::FILE* file, const char* name, LineReader& lines, const TextLineHandler& take) {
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
    return !std::ferror(file);
}

template <typename... Reading> TextFileResult readFileAt(const char* path, Reading&... reading) {
    ScopedFile file(openForReading(path));
    if (!file.valid()) {
        return TextFileResult::cannotOpen;
    }
    return readTextLines(file.get(), path, reading...) ? TextFileResult::read
                                                       : TextFileResult::readError;
}

} // namespace

char* WholeFileRoom::take(std::size_t bytes) {
    if (bytes > size) {
        memory.reset(
            VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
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

bool readTextLines(std::FILE* file, const char* name, const TextLineHandler& take,
                   const TextSizeHandler& expect) {
    if (expect) {
        std::size_t bytes = 0;
        std::size_t lineFeeds = 0;
        const Measured measured = measureAhead(file, bytes, lineFeeds);
        if (measured == Measured::failed) {
            return false;
        }
        if (measured == Measured::yes) {
            expect(bytes, lineFeeds + 1);
        }
    }
    LineReader lines(file);
    return readLines(file, name, lines, take);
}

bool readTextLines(std::FILE* file, const char* name, WholeFileRoom& room,
                   const TextLineHandler& take) {
    std::size_t bytes = 0;
    const Measured measured = measureSize(file, bytes);
    if (measured == Measured::failed) {
        return false;
    }
    // One byte more, so that the first read takes the whole file and the next finds its end.
    char* block = measured == Measured::yes ? room.take(bytes + 1) : nullptr;
    if (!block) {
        return readTextLines(file, name, take);
    }
    LineReader lines(file, block, bytes + 1);
    return readLines(file, name, lines, take);
}

TextFileResult readTextFile(const char* path, const TextLineHandler& take,
                            const TextSizeHandler& expect) {
    return readFileAt(path, take, expect);
}

TextFileResult readTextFile(const char* path, WholeFileRoom& room, const TextLineHandler& take) {
    return readFileAt(path, room, take);
}

bool readFilePart(const char* path, std::size_t offset, std::string& bytes) {
    ScopedFile file(openForReading(path));
    return file.valid() && offset <= static_cast<std::size_t>(LONG_MAX) &&
           std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(&bytes[0], 1, bytes.size(), file.get()) == bytes.size();
}

} // namespace config

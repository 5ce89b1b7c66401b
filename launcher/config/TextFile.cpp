#include "launcher/config/TextFile.h"

#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"

#include <algorithm>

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
        lineFeeds += static_cast<std::size_t>(std::count(chunk, chunk + count, '\n'));
    }
    return !std::ferror(file) && std::fseek(file, start, SEEK_SET) == 0 ? Measured::yes
                                                                        : Measured::failed;
}

} // namespace

bool readTextLines(std::FILE* file, const char* name, FileBlocks blocks,
                   const TextLineHandler& take, const TextSizeHandler& expect) {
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
    std::size_t blockBytes = lineReaderBlockBytes;
    if (blocks == FileBlocks::whole) {
        std::size_t bytes = 0;
        const Measured measured = measureSize(file, bytes);
        if (measured == Measured::failed) {
            return false;
        }
        if (measured == Measured::yes) {
            // One byte more, so that the first read takes the whole file and the next finds its
            // end.
            blockBytes = bytes + 1;
        }
    }
    LineReader lines(file, blockBytes);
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

TextFileResult readTextFile(const char* path, FileBlocks blocks, const TextLineHandler& take,
                            const TextSizeHandler& expect) {
    ScopedFile file(openForReading(path));
    if (!file.valid()) {
        return TextFileResult::cannotOpen;
    }
    return readTextLines(file.get(), path, blocks, take, expect) ? TextFileResult::read
                                                                 : TextFileResult::readError;
}

} // namespace config

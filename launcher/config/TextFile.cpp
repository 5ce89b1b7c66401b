#include "launcher/config/TextFile.h"

#include "launcher/config/LineReader.h"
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

} // namespace

bool readTextLines(std::FILE* file, const char* name, const TextLineHandler& take,
                   const TextSizeHandler& expect) {
    LineReader lines(file);
    if (expect) {
        const std::string_view ahead = lines.ahead();
        expect(ahead.size(),
               static_cast<std::size_t>(std::count(ahead.begin(), ahead.end(), '\n')) + 1);
    }
    std::string line;
    for (unsigned number = 1; lines.next(line); ++number) {
        if (number == 1) {
            dropByteOrderMark(line);
        }
        if (!isTextLine(line)) {
            traceMessage("Skipping line %u of \"%s\": it holds a NUL byte.", number, name);
            continue;
        }
        take(line);
    }
    return !std::ferror(file);
}

TextFileResult readTextFile(const char* path, const TextLineHandler& take,
                            const TextSizeHandler& expect) {
    ScopedFile file(openForReading(path));
    if (!file.valid()) {
        return TextFileResult::cannotOpen;
    }
    return readTextLines(file.get(), path, take, expect) ? TextFileResult::read
                                                         : TextFileResult::readError;
}

} // namespace config

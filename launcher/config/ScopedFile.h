// A runtime file stream with one owner, closed on every way out like the launcher's handles.
#pragma once

#include "support/ScopedHandle.h"

#include <cstdio>

struct FileStreamTraits {
    using Handle = std::FILE*;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { std::fclose(handle); }
};

using ScopedFile = ScopedHandle<FileStreamTraits>;

// Opened in binary mode: the readers handle CR LF themselves, and the text mode of the runtime
// would end the file early at a Ctrl-Z byte.
inline std::FILE* openForReading(const char* path) {
    return std::fopen(path, "rb");
}

// File-system and path helpers over the narrow Windows API and the runtime library.
#pragma once

#include "support/PathText.h"

#include <cstddef>
#include <string>

// True when the first match of path is a directory; a plain file of that name gives false.
bool directoryExists(const char* path);
// True when anything, file or directory, matches path.
bool fileExists(const char* path);

// Makes path absolute in place: '/' becomes '\\', and a relative path and its "." and ".."
// segments are resolved against the current directory. A path, or an absolute form, that does
// not fit in capacity UTF-16 units (at most the path limit, counted as the system counts it),
// and a path that is not valid text in the process code page (bytes that are no UTF-8 under the
// launcher's manifest), are refused (false) and path is left as it was.
bool makeAbsolutePath(std::string& path, std::size_t capacity = maxPathUnits);

// Full path of the program's own executable file, however long it is.
std::string moduleFilePath();

// Creates every level of path before its last backslash; levels that exist are passed over.
bool createDirectories(const char* path);

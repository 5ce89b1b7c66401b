// User and cache directories given on the command line. The placeholders of configured values
// are the pure rules of DirectoryValue.h.
#pragma once

#include "launcher/config/DirectoryValue.h"

#include <string>

namespace config {

// Takes "--userdir DIR" and "--cachedir DIR", each made absolute; the last of each wins.
// userDirOnCommandLine tells whether "--userdir" was given. False (after the dialog) when a value
// is missing or cannot be made absolute.
bool parseDirectoryOptions(int argc, char** argv, std::string& userDir, std::string& cacheDir,
                           bool& userDirOnCommandLine);

} // namespace config

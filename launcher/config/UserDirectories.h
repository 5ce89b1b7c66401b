// User and cache directories given on the command line. The placeholders of configured values
// are the pure rules of DirectoryValue.h.
#pragma once

#include "launcher/config/DirectoryValue.h"
#include "support/LaunchOptions.h"

#include <string>
#include <vector>

namespace config {

// Takes the "--userdir DIR" and "--cachedir DIR" that readLaunchOptions found in argv, each
// made absolute; the last of each wins. userDirOnCommandLine tells whether "--userdir" was
// given. False (after the dialog) at the first value that is missing or cannot be made absolute.
bool parseDirectoryOptions(int argc, char** argv, const std::vector<DirectoryArgument>& directories,
                           std::string& userDir, std::string& cacheDir, bool& userDirOnCommandLine);

} // namespace config

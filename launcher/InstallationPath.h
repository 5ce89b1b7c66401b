// How the installation's names follow from the executable's path. No Windows dependency.
#pragma once

#include <string>

// The executable's file name without the part from its last "." on; a name without any "."
// is the application name as it stands.
std::string applicationNameOf(const std::string& fileName);

// Splits path at its last backslash into the part before it and the part after it; false when
// the path holds no backslash.
bool splitAtLastBackslash(const std::string& path, std::string& head, std::string& tail);

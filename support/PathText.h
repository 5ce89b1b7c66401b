// How a Windows path names its place: what it depends on besides its own text. No Windows
// dependency; '/' and '\\' are both separators.
#pragma once

#include <string>

enum class PathForm {
    // "dir\\x", ".", "": against the current directory.
    Relative,
    // "D:dir": against the current directory of drive D, which the process does not control.
    DriveRelative,
    // "\\dir": against the root of whatever drive is current.
    Rooted,
    // "D:\\dir", "\\\\server\\share\\dir", "\\\\?\\..." and "\\\\.\\...": the text alone.
    Absolute,
};

PathForm pathForm(const std::string& path);

// The directory as a path that names it whatever the current directory is: a bare drive "D:"
// stands for the current directory of drive D, so its root is written "D:\\".
std::string directoryPath(const std::string& directory);

// The relative path below directory, joined by one backslash, with a bare drive's root for the
// drive.
std::string pathBelow(const std::string& directory, const std::string& relative);

// Windows drops blanks and dots at the end of a path's last component: a name that ends in one
// can stand in the middle of a path but cannot name its own file or folder.
bool endsInBlankOrDot(const std::string& name);

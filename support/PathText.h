// How a Windows path names its place: what it depends on besides its own text. No Windows
// dependency; '/' and '\\' are both separators.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The system's path limit, counted as the system counts it, in UTF-16 units, terminator
// included: a path of 259 units fits, whatever its script.
constexpr std::size_t maxPathUnits = 260;
// UTF-8 bytes that hold any path within that limit: no UTF-16 unit takes more than three.
constexpr std::size_t maxPathTextBytes = maxPathUnits * 3;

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

// Appends to text what pathBelow makes of directory and relative from position from on, so that
// a caller building a list of paths writes each in place.
void appendBelow(std::string& text, const std::string& directory, std::string_view relative,
                 std::string::size_type from = 0);

// The text that names path, taken below directory, without the help of any current directory:
// path itself when it is absolute; joined below directory when it is relative, or relative to
// the current directory of directory's own drive ("D:x" below "D:\\base"). False when path
// depends on a current directory that directory does not fix (rooted "\\x", "E:x" of another
// drive) or directory is not absolute itself.
bool standaloneBelow(const std::string& directory, const std::string& path,
                     std::string& standalone);

// True for a relative path that the system's full-path rules leave as it is once it is joined
// below a directory they leave as it is: components of ASCII letters, digits, "-", "_" and inner
// blanks and dots, joined by single backslashes; none is "." or "..", none begins with a blank or
// ends in a blank or dot, and none begins with the three letters of a device name (CON, PRN,
// AUX, NUL, COMn, LPTn: "console" is refused too, which costs only the system's answer).
bool isPlainRelativePath(std::string_view path);

// The UTF-16 units of UTF-8 text: one for each character of up to three bytes, two for one of
// four. A byte that begins no sequence counts as one, as the replacement character the system
// reads for it.
std::size_t utf16Units(std::string_view text);

// Whether path, with its terminator, fits within limit UTF-16 units.
bool fitsPathLimit(std::string_view path, std::size_t limit = maxPathUnits);

// Windows drops blanks and dots at the end of a path's last component: a name that ends in one
// can stand in the middle of a path but cannot name its own file or folder.
bool endsInBlankOrDot(const std::string& name);

// The path that the system's library loader takes for exactly the file at path: it appends
// ".dll" to a last component without a dot, unless the name ends in a dot, which it drops.
std::string exactLibraryPath(const std::string& path);

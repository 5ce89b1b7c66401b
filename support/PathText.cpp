#include "support/PathText.h"

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool hasDriveLetter(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') {
        return false;
    }
    char letter = path[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool onSameDrive(const std::string& directory, const std::string& path) {
    return hasDriveLetter(directory) && lowerCase(directory[0]) == lowerCase(path[0]);
}

bool isBareDrive(const std::string& directory) {
    return directory.size() == 2 && hasDriveLetter(directory);
}

// path = directory, one separator, and relative from position from on.
void assignBelow(std::string& path, const std::string& directory, const std::string& relative,
                 std::string::size_type from) {
    path.assign(directory);
    if (!path.empty() && !isSeparator(path.back())) {
        path += '\\';
    }
    path.append(relative, from, std::string::npos);
}

} // namespace

PathForm pathForm(const std::string& path) {
    if (hasDriveLetter(path)) {
        return path.size() > 2 && isSeparator(path[2]) ? PathForm::Absolute
                                                       : PathForm::DriveRelative;
    }
    if (path.empty() || !isSeparator(path[0])) {
        return PathForm::Relative;
    }
    return path.size() > 1 && isSeparator(path[1]) ? PathForm::Absolute : PathForm::Rooted;
}

std::string directoryPath(const std::string& directory) {
    if (isBareDrive(directory)) {
        return directory + '\\';
    }
    return directory;
}

std::string pathBelow(const std::string& directory, const std::string& relative) {
    std::string path;
    assignBelow(path, directory, relative, 0);
    return path;
}

// Assigns standalone in place, so that a caller resolving many paths reuses one buffer.
bool standaloneBelow(const std::string& directory, const std::string& path,
                     std::string& standalone) {
    PathForm form = pathForm(path);
    if (form == PathForm::Absolute) {
        standalone.assign(path);
        return true;
    }
    if (!isBareDrive(directory) && pathForm(directory) != PathForm::Absolute) {
        return false;
    }
    if (form == PathForm::Relative) {
        assignBelow(standalone, directory, path, 0);
        return true;
    }
    if (form != PathForm::DriveRelative || !onSameDrive(directory, path)) {
        return false;
    }
    if (path.size() == 2) {
        // "D:" alone is the directory itself, written without a trailing separator.
        standalone.assign(directory);
        if (isBareDrive(directory)) {
            standalone += '\\';
        }
        return true;
    }
    assignBelow(standalone, directory, path, 2);
    return true;
}

bool endsInBlankOrDot(const std::string& name) {
    return !name.empty() && (name.back() == ' ' || name.back() == '.');
}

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
    if (directory.size() == 2 && hasDriveLetter(directory)) {
        return directory + '\\';
    }
    return directory;
}

std::string pathBelow(const std::string& directory, const std::string& relative) {
    std::string path = directoryPath(directory);
    if (!path.empty() && !isSeparator(path.back())) {
        path += '\\';
    }
    return path + relative;
}

bool endsInBlankOrDot(const std::string& name) {
    return !name.empty() && (name.back() == ' ' || name.back() == '.');
}

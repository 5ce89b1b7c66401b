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

bool standaloneBelow(const std::string& directory, const std::string& path,
                     std::string& standalone) {
    PathForm form = pathForm(path);
    if (form == PathForm::Absolute) {
        standalone = path;
        return true;
    }
    if (pathForm(directoryPath(directory)) != PathForm::Absolute) {
        return false;
    }
    if (form == PathForm::Relative) {
        standalone = pathBelow(directory, path);
        return true;
    }
    if (form != PathForm::DriveRelative || !onSameDrive(directory, path)) {
        return false;
    }
    // "D:" alone is the directory itself, written without a trailing separator.
    std::string rest = path.substr(2);
    standalone = rest.empty() ? directoryPath(directory) : pathBelow(directory, rest);
    return true;
}

bool endsInBlankOrDot(const std::string& name) {
    return !name.empty() && (name.back() == ' ' || name.back() == '.');
}

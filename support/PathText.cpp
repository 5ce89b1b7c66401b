#include "support/PathText.h"

#include <algorithm>
#include <iterator>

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

bool isPlainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ' ';
}

bool beginsLikeDevice(const char* begin, const char* end) {
    static const char* const devices[] = {"con", "prn", "aux", "nul", "com", "lpt"};
    if (end - begin < 3) {
        return false;
    }
    const char start[] = {lowerCase(begin[0]), lowerCase(begin[1]), lowerCase(begin[2])};
    return std::any_of(std::begin(devices), std::end(devices), [&](const char* device) {
        return std::equal(std::begin(start), std::end(start), device);
    });
}

bool isPlainComponent(const char* begin, const char* end) {
    return begin != end && *begin != ' ' && end[-1] != ' ' && end[-1] != '.' &&
           std::all_of(begin, end, isPlainCharacter) && !beginsLikeDevice(begin, end);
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

// Over the text in place: the cluster list asks this of thousands of entries.
bool isPlainRelativePath(const std::string& path) {
    const char* begin = path.data();
    const char* end = begin + path.size();
    for (;;) {
        const char* separator = std::find(begin, end, '\\');
        if (!isPlainComponent(begin, separator)) {
            return false;
        }
        if (separator == end) {
            return true;
        }
        begin = separator + 1;
    }
}

bool endsInBlankOrDot(const std::string& name) {
    return !name.empty() && (name.back() == ' ' || name.back() == '.');
}

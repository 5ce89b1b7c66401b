#include "support/PathText.h"

#include <array>

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Bytes of the UTF-8 sequence that begins at text[at]: its length when the lead byte announces
// one and the continuation bytes are there, otherwise 1 (a byte that begins no sequence, which
// the system reads as one replacement character).
std::size_t sequenceBytes(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF8   ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 1;
    if (text.size() - at < length) {
        return 1;
    }
    for (std::size_t index = at + 1; index < at + length; ++index) {
        if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// A sequence of four bytes is a character outside the Basic Multilingual Plane: two units.
constexpr std::size_t pairBytes = 4;

// The system takes a path whose second UTF-16 unit is ':' for one on a drive, whatever its
// first unit is ("1:\\x", "é:x"): the bytes of that drive prefix, 0 when there is none.
std::size_t drivePrefixBytes(const std::string& path) {
    if (path.empty() || isSeparator(path[0])) {
        return 0;
    }
    const std::size_t first = sequenceBytes(path, 0);
    return first != pairBytes && path.size() > first && path[first] == ':' ? first + 1 : 0;
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Drive letters compare without case; another drive character only as the same bytes.
bool onSameDrive(const std::string& directory, const std::string& path) {
    const std::size_t prefix = drivePrefixBytes(directory);
    if (prefix == 0 || prefix != drivePrefixBytes(path)) {
        return false;
    }
    return prefix == 2 ? lowerCase(directory[0]) == lowerCase(path[0])
                       : directory.compare(0, prefix, path, 0, prefix) == 0;
}

bool isBareDrive(const std::string& directory) {
    const std::size_t prefix = drivePrefixBytes(directory);
    return prefix != 0 && directory.size() == prefix;
}

constexpr std::array<bool, 256> plainCharacters() {
    std::array<bool, 256> plain{};
    for (unsigned char c = 'a'; c <= 'z'; ++c) {
        plain[c] = true;
        plain[c - 'a' + 'A'] = true;
    }
    for (unsigned char c = '0'; c <= '9'; ++c) {
        plain[c] = true;
    }
    for (unsigned char c : {'-', '_', '.', ' '}) {
        plain[c] = true;
    }
    return plain;
}

// A table rather than a chain of comparisons: the cluster list asks this of every byte of
// thousands of entries.
constexpr std::array<bool, 256> isPlainCharacter = plainCharacters();

constexpr unsigned long threeLetters(const char* text) {
    return static_cast<unsigned char>(text[0]) << 16 | static_cast<unsigned char>(text[1]) << 8 |
           static_cast<unsigned char>(text[2]);
}

// The three letters compared as one number: every component of every entry is asked.
bool beginsLikeDevice(const char* begin, const char* end) {
    if (end - begin < 3) {
        return false;
    }
    const char start[] = {lowerCase(begin[0]), lowerCase(begin[1]), lowerCase(begin[2])};
    switch (threeLetters(start)) {
    case threeLetters("con"):
    case threeLetters("prn"):
    case threeLetters("aux"):
    case threeLetters("nul"):
    case threeLetters("com"):
    case threeLetters("lpt"):
        return true;
    default:
        return false;
    }
}

// The characters are checked already; what is left is where a blank or dot stands.
bool isPlainComponent(const char* begin, const char* end) {
    return begin != end && *begin != ' ' && end[-1] != ' ' && end[-1] != '.' &&
           !beginsLikeDevice(begin, end);
}

// path = directory, one separator, and relative from position from on.
void assignBelow(std::string& path, const std::string& directory, const std::string& relative,
                 std::string::size_type from) {
    path.clear();
    appendBelow(path, directory, relative, from);
}

} // namespace

void appendBelow(std::string& text, const std::string& directory, std::string_view relative,
                 std::string::size_type from) {
    text.append(directory);
    if (!directory.empty() && !isSeparator(directory.back())) {
        text += '\\';
    }
    text.append(relative.substr(from));
}

PathForm pathForm(const std::string& path) {
    if (const std::size_t prefix = drivePrefixBytes(path)) {
        return path.size() > prefix && isSeparator(path[prefix]) ? PathForm::Absolute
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
    const std::size_t prefix = drivePrefixBytes(path);
    if (path.size() == prefix) {
        // "D:" alone is the directory itself, written without a trailing separator.
        standalone.assign(directory);
        if (isBareDrive(directory)) {
            standalone += '\\';
        }
        return true;
    }
    assignBelow(standalone, directory, path, prefix);
    return true;
}

// One pass over the text in place: the cluster list asks this of thousands of entries.
bool isPlainRelativePath(std::string_view path) {
    const char* component = path.data();
    const char* end = component + path.size();
    for (const char* at = component; at != end; ++at) {
        if (*at == '\\') {
            if (!isPlainComponent(component, at)) {
                return false;
            }
            component = at + 1;
        } else if (!isPlainCharacter[static_cast<unsigned char>(*at)]) {
            return false;
        }
    }
    return isPlainComponent(component, end);
}

std::size_t utf16Units(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t bytes = sequenceBytes(text, at);
        units += bytes == pairBytes ? 2 : 1;
        at += bytes;
    }
    return units;
}

bool fitsPathLimit(std::string_view path, std::size_t limit) {
    // No character takes fewer bytes than units, so a short text needs no count.
    return path.size() < limit || utf16Units(path) < limit;
}

bool endsInBlankOrDot(const std::string& name) {
    return !name.empty() && (name.back() == ' ' || name.back() == '.');
}

std::string exactLibraryPath(const std::string& path) {
    const std::string::size_type name = path.find_last_of("\\/");
    const bool hasDot =
        path.find('.', name == std::string::npos ? 0 : name + 1) != std::string::npos;
    return hasDot ? path : path + '.';
}

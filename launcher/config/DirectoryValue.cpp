/*
 * Sorts a configured directory value by the placeholder it begins with, and derives a default root
 * from a sub-directory path, by text comparison alone.
 */
#include "launcher/config/DirectoryValue.h"

#include "launcher/config/ConfigLine.h"

namespace config {

namespace {

constexpr char homePlaceholder[] = "${HOME}";

// In the order of DirectoryKind.
const DirectoryKindRow directoryKindRows[] = {
    {"User", "${DEFAULT_USERDIR_ROOT}"},
    {"Cache", "${DEFAULT_CACHEDIR_ROOT}"},
};

} // namespace

const DirectoryKindRow& directoryKindRow(DirectoryKind kind) {
    // The enumerator is the index, so a new kind needs its row at the same position.
    return directoryKindRows[static_cast<int>(kind)];
}

DirectoryValue splitDirectoryValue(const char* value, DirectoryKind kind) {
    if (const char* rest = skipPrefix(value, homePlaceholder)) {
        return {Placeholder::home, rest};
    }
    if (const char* rest = skipPrefix(value, directoryKindRow(kind).rootPlaceholder)) {
        return {Placeholder::root, rest};
    }
    return {Placeholder::none, value};
}

std::string defaultRootOf(const std::string& subdir) {
    // Without a backslash rfind gives npos, and the whole text comes back.
    return subdir.substr(0, subdir.rfind('\\'));
}

} // namespace config

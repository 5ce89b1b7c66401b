// The placeholders of configured user and cache directory values, as pure text rules: which one a
// value begins with, and the default root made of an application-data sub-directory.
#pragma once

#include "support/DirectoryKind.h"

#include <string>

namespace config {

// What stays apart between the two kinds: the word that names the kind in messages ("User dir",
// "Default Cachedir Root") and the placeholder of its default root.
struct DirectoryKindRow {
    const char* name;
    const char* rootPlaceholder;
};

const DirectoryKindRow& directoryKindRow(DirectoryKind kind);

enum class Placeholder { none, home, root };

// A value split after the placeholder at its start: "${HOME}", or the root placeholder of the
// value's own kind; a placeholder anywhere else, or of the other kind, is text. rest is the whole
// value when it begins with none.
struct DirectoryValue {
    Placeholder placeholder;
    const char* rest;
};

DirectoryValue splitDirectoryValue(const char* value, DirectoryKind kind);

// The default root made of an application-data sub-directory: subdir without its last backslash
// and what follows it.
std::string defaultRootOf(const std::string& subdir);

} // namespace config

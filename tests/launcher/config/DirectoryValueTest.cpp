/*
 * Checks two text rules for directory values: splitting off a leading placeholder, driven by a
 * table of rows, and cutting a path back to its root, compared with literal results.
 */
#include "launcher/config/DirectoryValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using config::Placeholder;

// The kind decides which root placeholder counts; rest is the whole value when none is taken.
struct SplitRow {
    const char* value;
    DirectoryKind kind;
    Placeholder placeholder;
    const char* rest;
};

TEST(SplitDirectoryValue, TakesThePlaceholderAtTheStartOnly) {
    // Matching is exact: a leading blank, lower case or a missing brace leaves the value as plain
    // text.
    const SplitRow rows[] = {
        {"${HOME}\\.app", DirectoryKind::user, Placeholder::home, "\\.app"},
        {"${HOME}", DirectoryKind::cache, Placeholder::home, ""},
        {"${DEFAULT_USERDIR_ROOT}\\dev", DirectoryKind::user, Placeholder::root, "\\dev"},
        {"${DEFAULT_CACHEDIR_ROOT}/c", DirectoryKind::cache, Placeholder::root, "/c"},
        // The other kind's root placeholder is text.
        {"${DEFAULT_CACHEDIR_ROOT}\\dev", DirectoryKind::user, Placeholder::none,
         "${DEFAULT_CACHEDIR_ROOT}\\dev"},
        {"${DEFAULT_USERDIR_ROOT}\\c", DirectoryKind::cache, Placeholder::none,
         "${DEFAULT_USERDIR_ROOT}\\c"},
        {"C:\\x\\${HOME}", DirectoryKind::user, Placeholder::none, "C:\\x\\${HOME}"},
        {" ${HOME}", DirectoryKind::user, Placeholder::none, " ${HOME}"},
        {"${home}", DirectoryKind::user, Placeholder::none, "${home}"},
        {"${HOME", DirectoryKind::user, Placeholder::none, "${HOME"},
        {"", DirectoryKind::cache, Placeholder::none, ""},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.value);
        const config::DirectoryValue parts = config::splitDirectoryValue(row.value, row.kind);
        EXPECT_EQ(parts.placeholder, row.placeholder);
        // Compares characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(parts.rest, row.rest);
    }
}

TEST(DefaultRootOf, DropsTheLastBackslashAndWhatFollows) {
    // With a trailing backslash only that backslash goes, so the last directory name stays.
    EXPECT_EQ(config::defaultRootOf("C:\\Roaming\\mytool\\"), "C:\\Roaming\\mytool");
    EXPECT_EQ(config::defaultRootOf("C:\\Local\\mytool\\Cache\\"), "C:\\Local\\mytool\\Cache");
    // Here the last backslash is at index 4, so the first four characters remain.
    EXPECT_EQ(config::defaultRootOf("C:\\a\\b"), "C:\\a");
    EXPECT_EQ(config::defaultRootOf("no-backslash"), "no-backslash");
}

} // namespace

/*
 * Checks the text rules for cluster entries: what a line of the cluster file yields, which entry
 * names the platform cluster, and how a list separated by ";" falls into pieces. The functions are
 * called directly on text, so nothing here needs a file or an installation.
 */
#include "launcher/config/ClusterLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// entry is null where the line holds none, and is then not compared, since a string view must not
// be made from a null pointer.
struct EntryRow {
    const char* line;
    bool isEntry;
    const char* entry;
};

// A "#" starts a comment only as the first character after the leading white space, so "dir#1" is
// an entry. A tab ends the entry but a space does not, so trailing spaces are kept, while the
// carriage return of a DOS line is dropped.
TEST(ClusterEntry, SkipsCommentsAndCutsAtTabOrLineEnd) {
    const EntryRow rows[] = {
        {"", false, nullptr},
        {" \t \r", false, nullptr},
        {"# a comment", false, nullptr},
        {"   #indented comment", false, nullptr},
        {"dir#1", true, "dir#1"},
        {"  ide\t the IDE cluster", true, "ide"},
        {"\tjava", true, "java"},
        {"with space at end  ", true, "with space at end  "},
        {"dos line\r", true, "dos line"},
        {"C:/a/../b", true, "C:/a/../b"},
    };
    for (const EntryRow& row : rows) {
        SCOPED_TRACE(row.line);
        std::string_view entry = "untouched";
        ASSERT_EQ(config::clusterEntry(row.line, entry), row.isEntry);
        if (row.isEntry) {
            EXPECT_EQ(entry, row.entry);
        }
    }
}

// An entry cut at a NUL byte would name another directory.
TEST(ClusterEntry, GoesByTheWholeLineNotUpToANulByte) {
    // The length is given because the literal would otherwise end at its NUL: 2 blanks, "dir", the
    // NUL, "tail", the tab and "comment" make 18. The entry is the 8 characters from "dir" to
    // "tail".
    const std::string line("  dir\0tail\tcomment", 18);
    std::string_view entry;
    ASSERT_TRUE(config::clusterEntry(line, entry));
    EXPECT_EQ(entry, std::string_view("dir\0tail", 8));
    const std::string nul(1, '\0');
    ASSERT_TRUE(config::clusterEntry(nul, entry));
    EXPECT_EQ(entry, nul);
}

struct PlatformRow {
    const char* entry;
    bool isPlatform;
};

// The component starts after the last backslash, and a slash counts only where there is no
// backslash. It needs to begin with "platform" in lower case, so "a\platform/x" passes through
// "platform/x", and a path that ends in a separator fails on an empty component.
TEST(IsPlatformEntry, LooksAtTheLastComponentOnly) {
    const PlatformRow rows[] = {
        {"platform", true},
        {"platform12", true},
        {"..\\platform", true},
        {"C:/x/platform7", true},
        {"a\\platform/x", true},
        // The backslash decides: the last component is "y/platform".
        {"x\\y/platform", false},
        {"Platform", false},
        {"xplatform", false},
        {"platfor", false},
        {"platform\\", false},
        {"platform/", false},
        {"C:\\platform1\\", false},
        {"", false},
    };
    for (const PlatformRow& row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(config::isPlatformEntry(row.entry), row.isPlatform);
    }
}

struct SplitRow {
    const char* value;
    std::vector<std::string> pieces;
};

// Runs of ";" and those at either end add nothing, but blanks are part of a piece: " a ; b" gives
// " a " and " b".
TEST(SplitClusterList, GivesNoEmptyPieces) {
    const SplitRow rows[] = {
        {"", {}},
        {";;;", {}},
        {"one", {"one"}},
        {";a;;b;", {"a", "b"}},
        {";;a;;;b;;c", {"a", "b", "c"}},
        {" a ; b", {" a ", " b"}},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(config::splitClusterList(row.value), row.pieces);
    }
}

} // namespace

#include "support/ByteSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every position of the byte looked for within and across machine words, every length of the
// tail behind the last whole word, and bytes that differ from the wanted ones only in their high
// bit or by a borrow.
TEST(FindFirstOf, FindsTheFirstOfTheBytesAtAnyPosition) {
    const std::string filler = "\x80\x8a\x0b\xff\x09\x01\x7f\x8d\x0c";
    for (std::size_t size = 0; size <= 40; ++size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            text += filler[i % filler.size()];
        }
        const char* begin = text.data();
        const char* end = begin + text.size();
        SCOPED_TRACE(size);
        EXPECT_EQ(findFirstOf(begin, end, '\n', '\r', '\0'), end);
        for (std::size_t at = 0; at < size; ++at) {
            SCOPED_TRACE(at);
            for (char wanted : {'\n', '\r', '\0'}) {
                std::string marked = text;
                marked[at] = wanted;
                if (at + 1 < size) {
                    // A later match must not hide the first one.
                    marked[at + 1] = '\n';
                }
                const char* markedBegin = marked.data();
                EXPECT_EQ(findFirstOf(markedBegin, markedBegin + size, '\n', '\r', '\0'),
                          markedBegin + at);
            }
        }
    }
}

// Bytes at the limit and above it, the high ones among them, are passed over; any byte below it
// and the extra byte are found wherever they stand.
TEST(FindFirstBelowOr, FindsAByteBelowTheLimitOrTheExtraOne) {
    struct Row {
        unsigned char limit;
        std::string filler;
        std::string found;
    } rows[] = {
        {'\r' + 1,
         std::string("\x0e\x20\x7f\x80\xff"
                     "a",
                     6),
         std::string("\0\t\n\r\"", 5)},
        {'!', std::string("!\x7f\x80\xa0\xffz", 6), std::string("\0\x01 \x20\"", 5)},
    };
    for (const Row& row : rows) {
        for (std::size_t size = 1; size <= 24; ++size) {
            for (std::size_t at = 0; at < size; ++at) {
                for (char wanted : row.found) {
                    std::string text;
                    for (std::size_t i = 0; i < size; ++i) {
                        text += row.filler[i % row.filler.size()];
                    }
                    text[at] = wanted;
                    SCOPED_TRACE(testing::Message() << int(row.limit) << " " << size << " " << at
                                                    << " " << int(wanted));
                    const char* begin = text.data();
                    EXPECT_EQ(findFirstBelowOr(begin, begin + size, row.limit, '"'), begin + at);
                }
            }
        }
    }
}

// A high byte is found the same whether it is given as a char or as an int, in a whole word and
// in the tail behind the last one.
TEST(FindFirstOf, FindsAHighByteGivenAsCharOrInt) {
    for (std::size_t size = 1; size <= 20; ++size) {
        for (std::size_t at = 0; at < size; ++at) {
            std::string text(size, 'a');
            text[at] = '\xEF';
            SCOPED_TRACE(testing::Message() << size << " " << at);
            const char* begin = text.data();
            EXPECT_EQ(findFirstOf(begin, begin + size, 0xEF), begin + at);
            EXPECT_EQ(findFirstOf(begin, begin + size, '\xEF'), begin + at);
        }
    }
}

// Matches side by side, a whole word of them, and neighbours that differ by one or in the high
// bit only.
TEST(CountOf, CountsEveryMatchingByte) {
    const struct {
        std::string text;
        std::size_t lineFeeds;
    } rows[] = {
        {"", 0},
        {"\n", 1},
        {"\n\n\n\n\n\n\n\n\n\n\n", 11},
        {"a\nb\nc\n\t\x0b\x8a\x0a", 4},
        {std::string(37, 'x') + "\n" + std::string(5, '\n'), 6},
        {std::string(16, '\x8a') + std::string(16, '\x09'), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const char* begin = row.text.data();
        for (std::size_t skip = 0; skip <= row.text.size() && skip < 8; ++skip) {
            std::size_t expected = 0;
            for (std::size_t i = skip; i < row.text.size(); ++i) {
                expected += row.text[i] == '\n';
            }
            EXPECT_EQ(countOf(begin + skip, begin + row.text.size(), '\n'), expected);
        }
        EXPECT_EQ(countOf(begin, begin + row.text.size(), '\n'), row.lineFeeds);
    }
}

TEST(FindFirstOf, LooksOnlyWithinTheRange) {
    const std::string text = "abc\"def\"";
    const char* begin = text.data();
    EXPECT_EQ(findFirstOf(begin, begin + 3, '"'), begin + 3);
    EXPECT_EQ(findFirstOf(begin + 4, begin + text.size(), '"'), begin + 7);
    EXPECT_EQ(findFirstOf(begin, begin, '"'), begin);
}

} // namespace

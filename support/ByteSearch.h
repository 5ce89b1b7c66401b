// The search for the first of a few byte values in a text, a machine word at a time: the
// launcher's readers scan values of a megabyte and files of a hundred thousand lines, where a
// byte-at-a-time search (the runtime's own memchr among them) costs a cycle or more a byte. No
// Windows dependency.
#pragma once

#include <cstdint>
#include <cstring>

namespace byte_search {

using Word = std::uintptr_t;
constexpr Word lowBytes = ~Word{0} / 0xFF;
constexpr Word highBits = lowBytes * 0x80;

inline Word wordAt(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Not zero exactly when some byte of word is below limit, for a limit of at most 0x80 (a byte is
// zero when it is below one): a borrow can mark a byte above a marked one too, but never one in
// a word without any. One test for all the control bytes up to a value, where a test for each
// would cost as much again.
constexpr Word byteBelowIn(Word word, unsigned char limit) {
    return (word - lowBytes * limit) & ~word & highBits;
}

// 0x80 in exactly the zero bytes of word, 0 in the others: no borrow crosses a byte.
constexpr Word zeroBytesOf(Word word) {
    return ~(((word & ~highBits) + ~highBits) | word | ~highBits);
}

template <typename... Bytes> bool holdsAny(Word word, unsigned char limit, Bytes... bytes) {
    return byteBelowIn(word, limit) != 0 ||
           ((byteBelowIn(word ^ (lowBytes * static_cast<unsigned char>(bytes)), 1) != 0) || ...);
}

} // namespace byte_search

// The first position in [begin, end) whose byte is below limit (at most 0x80) or one of bytes,
// or end.
template <typename... Bytes>
const char* findFirstBelowOr(const char* begin, const char* end, unsigned char limit,
                             Bytes... bytes) {
    using byte_search::Word;
    const char* at = begin;
    while (static_cast<std::size_t>(end - at) >= sizeof(Word) &&
           !byte_search::holdsAny(byte_search::wordAt(at), limit, bytes...)) {
        at += sizeof(Word);
    }
    // As bytes, the same as the word path: a wanted byte given as an int above 0x7F is found too.
    for (; at != end; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < limit || ((byte == static_cast<unsigned char>(bytes)) || ...)) {
            return at;
        }
    }
    return end;
}

template <typename... Bytes>
char* findFirstBelowOr(char* begin, char* end, unsigned char limit, Bytes... bytes) {
    return const_cast<char*>(
        findFirstBelowOr(static_cast<const char*>(begin), end, limit, bytes...));
}

// The bytes of [begin, end) that are c.
inline std::size_t countOf(const char* begin, const char* end, char c) {
    using namespace byte_search;
    const Word pattern = lowBytes * static_cast<unsigned char>(c);
    std::size_t count = 0;
    const char* at = begin;
    for (; static_cast<std::size_t>(end - at) >= sizeof(Word); at += sizeof(Word)) {
        // One per matching byte, summed into the top byte: at most eight, so nothing carries.
        count += ((zeroBytesOf(wordAt(at) ^ pattern) >> 7) * lowBytes) >> (8 * (sizeof(Word) - 1));
    }
    for (; at != end; ++at) {
        count += *at == c;
    }
    return count;
}

// The first position in [begin, end) that holds one of bytes, or end.
template <typename Text, typename... Bytes>
Text* findFirstOf(Text* begin, Text* end, Bytes... bytes) {
    return findFirstBelowOr(begin, end, 0, bytes...);
}

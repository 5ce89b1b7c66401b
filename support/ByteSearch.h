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

// Not zero exactly when some byte of word is zero: a borrow can mark a byte above a zero byte
// too, but never one in a word without any.
constexpr Word zeroByteIn(Word word) {
    return (word - lowBytes) & ~word & highBits;
}

inline Word wordAt(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

template <typename... Bytes> bool holdsAny(Word word, Bytes... bytes) {
    return ((zeroByteIn(word ^ (lowBytes * static_cast<unsigned char>(bytes))) != 0) || ...);
}

} // namespace byte_search

// The first position in [begin, end) that holds one of bytes, or end.
template <typename... Bytes>
const char* findFirstOf(const char* begin, const char* end, Bytes... bytes) {
    using byte_search::Word;
    const char* at = begin;
    while (static_cast<std::size_t>(end - at) >= sizeof(Word) &&
           !byte_search::holdsAny(byte_search::wordAt(at), bytes...)) {
        at += sizeof(Word);
    }
    for (; at != end; ++at) {
        if (((*at == bytes) || ...)) {
            return at;
        }
    }
    return end;
}

template <typename... Bytes> char* findFirstOf(char* begin, char* end, Bytes... bytes) {
    return const_cast<char*>(findFirstOf(static_cast<const char*>(begin), end, bytes...));
}

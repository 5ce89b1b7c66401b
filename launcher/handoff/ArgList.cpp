#include "launcher/handoff/ArgList.h"

#include "support/ByteSearch.h"
#include "support/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

enum ByteKind : unsigned char { tokenByte, separator, terminator };

constexpr std::array<ByteKind, 256> byteKinds() {
    std::array<ByteKind, 256> kinds{};
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        if (isWhitespace(static_cast<char>(c))) {
            kinds[c] = separator;
        }
    }
    kinds['\0'] = terminator;
    return kinds;
}

// What each byte is to the tokenizer, looked up rather than compared: default options may be a
// megabyte. The separators are the white space of the text rules.
constexpr std::array<ByteKind, 256> kindOf = byteKinds();

ByteKind kindAt(const char* at) {
    return kindOf[static_cast<unsigned char>(*at)];
}

// Shared blocks double from the first to the last size, so that the unused end of the newest
// stays small against what the list holds, for a vector of twenty texts as for one of tens of
// thousands. A text of more than the limit, its NUL included, has a block of its own.
constexpr std::size_t firstTextBlockBytes = 1024;
constexpr std::size_t lastTextBlockBytes = 16 * 1024;
constexpr std::size_t sharedTextLimit = firstTextBlockBytes;
// Every shared text fits into a fresh shared block of any size.
static_assert(sharedTextLimit <= firstTextBlockBytes, "a shared text fits a fresh block");
static_assert(firstTextBlockBytes <= lastTextBlockBytes, "shared blocks grow");

} // namespace

ArgList::ArgList(int initialCapacity)
    : capacity(initialCapacity), args(new char*[initialCapacity]()) {}

void ArgList::grow() {
    resize(capacity + capacity / 2 + 1);
}

// Both steps are there for what they leave the platform's process. The array's spare slots are
// up to a third of it: some 7 KB of the x86 live heap for the thirty thousand tokens of a
// megabyte of default options. A long text's block made while the caller's own texts were alive
// (a clusters value of megabytes is copied while the launcher still holds it) lies above the
// room they leave once released, and the two would cut the largest free block of a 32-bit
// address space by the text's size; a block made now may fit into that room. The lower of the
// two is kept, and the arguments in it move with it, each at the same offset.
void ArgList::fit() {
    if (capacity != argCount + 1) {
        resize(argCount + 1);
    }
    for (TextBlock& block : ownBlocks) {
        std::unique_ptr<char[]> moved(new char[block.size]);
        if (!std::less<const char*>()(moved.get(), block.bytes.get())) {
            continue;
        }
        std::memcpy(moved.get(), block.bytes.get(), block.size);
        const char* begin = block.bytes.get();
        for (int i = 0; i < argCount; ++i) {
            if (!std::less<const char*>()(args[i], begin) &&
                std::less<const char*>()(args[i], begin + block.size)) {
                args[i] = moved.get() + (args[i] - begin);
            }
        }
        block.bytes = std::move(moved);
    }
}

void ArgList::resize(int slotCount) {
    std::unique_ptr<char*[]> resized(new char*[slotCount]());
    std::copy(args.get(), args.get() + argCount, resized.get());
    args = std::move(resized);
    capacity = slotCount;
}

// Room for size bytes: from the shared blocks up to the limit, else a block of exactly size.
char* ArgList::storage(std::size_t size) {
    if (size > sharedTextLimit) {
        ownBlocks.push_back({std::unique_ptr<char[]>(new char[size]), size});
        return ownBlocks.back().bytes.get();
    }
    if (size > spareBytes) {
        const std::size_t bytes = sharedBlocks.empty()
                                      ? firstTextBlockBytes
                                      : std::min(2 * sharedBlocks.back().size, lastTextBlockBytes);
        sharedBlocks.push_back({std::unique_ptr<char[]>(new char[bytes]), bytes});
        spare = sharedBlocks.back().bytes.get();
        spareBytes = bytes;
    }
    char* text = spare;
    spare += size;
    spareBytes -= size;
    return text;
}

void ArgList::add(const char* text, std::size_t length) {
    char* copy = storage(length + 1);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    append(copy);
}

void ArgList::append(char* text) {
    if (argCount >= capacity) {
        grow();
    }
    args[argCount++] = text;
}

void ArgList::add(const char* text) {
    add(text, std::strlen(text));
}

void ArgList::add(const std::string& text) {
    add(text.data(), text.size());
}

// No escape character: a double quote only toggles grouping and is never part of a token. A
// token may be of any length. The tokens are written one after the other, each with a NUL, into
// room of the text's size, which they never exceed: each is at most the bytes it was read from,
// and its NUL takes the place of its separator or of the text's end.
void ArgList::addFromText(const std::string& text) {
    const std::size_t room = text.size() + 1;
    char* out = storage(room);
    char* const outBegin = out;
    const char* const textEnd = text.c_str() + text.size();
    for (const char* p = text.c_str();;) {
        while (kindAt(p) == separator) {
            ++p;
        }
        if (kindAt(p) == terminator) {
            break;
        }
        char* token = out;
        // Past the plain bytes a word at a time: a separator, a NUL and the other control bytes
        // are all below '!', and a quote is the one other byte that changes the token.
        const char* plain = findFirstBelowOr(p, textEnd, '!', '"');
        out = std::copy(p, plain, out);
        p = plain;
        bool quoted = false;
        for (bool inQuotes = false; kindAt(p) != terminator && (inQuotes || kindAt(p) != separator);
             ++p) {
            if (*p == '"') {
                inQuotes = !inQuotes;
                quoted = true;
            } else {
                *out++ = *p;
            }
        }
        const bool last = kindAt(p) == terminator;
        // A pair of quotes alone is an empty token, except at the very end of the text.
        if (out != token || (quoted && !last)) {
            *out++ = '\0';
            append(token);
        }
        if (last) {
            break;
        }
        ++p;
    }
    // What the tokens left of shared room goes back to the next text.
    if (room <= sharedTextLimit) {
        const std::size_t unused = room - static_cast<std::size_t>(out - outBegin);
        spare -= unused;
        spareBytes += unused;
    }
}

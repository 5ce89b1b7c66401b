#include "launcher/handoff/ArgList.h"

#include "support/ByteSearch.h"
#include "support/Text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <numeric>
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

// How many tokens the text up to its first NUL holds at most: one for each run of bytes between
// separators, which quotes can only join. Past the plain bytes a word at a time.
std::size_t tokenBound(const char* p, const char* end) {
    std::size_t runs = 0;
    for (;;) {
        while (kindAt(p) == separator) {
            ++p;
        }
        if (kindAt(p) == terminator) {
            return runs;
        }
        ++runs;
        do {
            p = findFirstBelowOr(p + 1, end, '!');
        } while (kindAt(p) == tokenByte);
    }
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

ArgList::ArgList(int initialCapacity) : capacity(0) {
    resize(initialCapacity);
}

void ArgList::grow() {
    resize(capacity + capacity / 2 + 1);
}

// The three steps are there for what they leave the platform's process. The array's spare slots
// are up to a third of it: some 7 KB of the x86 live heap for the thirty thousand tokens of a
// megabyte of default options; the newest shared block has up to 16 KB to spare. A long text's
// block made while the caller's own texts were alive (a clusters value of megabytes is copied
// while the launcher still holds it) lies above the room they leave once released, and the two
// would cut the largest free block of a 32-bit address space by the text's size; a block made
// now may fit into that room. The lower of the two is kept, and the arguments in it move with
// it, each at the same offset.
void ArgList::fit() {
    if (capacity != argCount + 1) {
        resize(argCount + 1);
    }
    fitNewestSharedBlock();
    for (TextBlock& block : ownBlocks) {
        std::unique_ptr<char[]> moved(new char[block.size]);
        if (!std::less<const char*>()(moved.get(), block.bytes.get())) {
            continue;
        }
        std::memcpy(moved.get(), block.bytes.get(), block.size);
        moveTexts(block, moved.get(), 0);
        block.bytes = std::move(moved);
    }
}

// The newest shared block is the only one with room to spare, up to the largest block size: its
// texts move to a block of their size.
void ArgList::fitNewestSharedBlock() {
    if (spareBytes == 0) {
        return;
    }
    TextBlock& newest = sharedBlocks.back();
    const std::size_t used = newest.size - spareBytes;
    std::unique_ptr<char[]> fitted(new char[used]);
    std::memcpy(fitted.get(), newest.bytes.get(), used);
    moveTexts(newest, fitted.get(), newestBlockFirst);
    newest = {std::move(fitted), used};
    spare = nullptr;
    spareBytes = 0;
}

// The arguments from first on that lie in from point to the same offsets in to.
void ArgList::moveTexts(const TextBlock& from, char* to, int first) {
    const char* begin = from.bytes.get();
    for (int i = first; i < argCount; ++i) {
        if (!std::less<const char*>()(args[i], begin) &&
            std::less<const char*>()(args[i], begin + from.size)) {
            args[i] = to + (args[i] - begin);
        }
    }
}

std::size_t ArgList::sharedTextBytes() const {
    return std::accumulate(
        sharedBlocks.begin(), sharedBlocks.end(), std::size_t(0),
        [](std::size_t sum, const TextBlock& block) { return sum + block.size; });
}

// No room ends in the standard library's end for a failed allocation, which the launcher
// reports as out of memory. The slots past the arguments are null.
void ArgList::resize(int slotCount) {
    const std::size_t count = static_cast<std::size_t>(std::max(slotCount, 1));
    void* resized = count <= SIZE_MAX / sizeof(char*)
                        ? std::realloc(args.get(), sizeof(char*) * count)
                        : nullptr;
    if (!resized) {
        std::__throw_bad_alloc();
    }
    args.release();
    args.reset(static_cast<char**>(resized));
    std::fill(args.get() + std::min(argCount, slotCount), args.get() + slotCount, nullptr);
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
        newestBlockFirst = argCount;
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

void ArgList::addFromText(const std::string& text) {
    const std::size_t room = text.size() + 1;
    if (room > sharedTextLimit) {
        splitLong(text.c_str(), text.size(), storage(room));
        return;
    }
    char* out = storage(room);
    // What the tokens left of shared room goes back to the next text.
    const std::size_t unused =
        room - static_cast<std::size_t>(split(text.c_str(), text.size(), out) - out);
    spare -= unused;
    spareBytes += unused;
}

void ArgList::addFromText(std::unique_ptr<char[]> text, std::size_t size) {
    char* bytes = text.get();
    ownBlocks.push_back({std::move(text), size + 1});
    splitLong(bytes, size, bytes);
}

// A long text's tokens get their slots at once, as many as it can hold: growing the array step
// by step would copy it while both copies are held. Afterwards the list has the spare slots it
// had, fewer slots when quotes joined runs.
void ArgList::splitLong(const char* text, std::size_t size, char* out) {
    const int spareSlots = capacity - argCount;
    const std::size_t bound = tokenBound(text, text + size);
    resize(capacity + static_cast<int>(std::min<std::size_t>(
                          bound, static_cast<std::size_t>(INT_MAX - capacity))));
    split(text, size, out);
    resize(argCount + spareSlots);
}

// No escape character: a double quote only toggles grouping and is never part of a token. A
// token may be of any length. The tokens are written one after the other, each with a NUL, from
// out on, which may be text itself: each is at most the bytes it was read from, and its NUL
// takes the place of its separator or of the text's end. Returns the end of what was written.
char* ArgList::split(const char* text, std::size_t size, char* out) {
    const char* const textEnd = text + size;
    for (const char* p = text;;) {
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
        std::memmove(out, p, static_cast<std::size_t>(plain - p));
        out += plain - p;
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
    return out;
}

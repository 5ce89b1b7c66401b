#include "launcher/handoff/ArgList.h"

#include "support/ByteSearch.h"
#include "support/Text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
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
// thousands. A text above the limit has a block of its own.
constexpr std::size_t firstTextBlockBytes = 1024;
constexpr std::size_t lastTextBlockBytes = 16 * 1024;
constexpr std::size_t sharedTextLimit = firstTextBlockBytes;

// The array is a block of the C runtime's, so that a smaller array stays where it lies: a copy
// would hold the pointers to a megabyte of options twice. No room ends in the standard library's
// end for a failed allocation, which the launcher reports as out of memory.
char** reallocated(char** block, int slots) {
    const std::size_t count = static_cast<std::size_t>(std::max(slots, 1));
    void* resized =
        count <= SIZE_MAX / sizeof(char*) ? std::realloc(block, sizeof(char*) * count) : nullptr;
    if (!resized) {
        std::__throw_bad_alloc();
    }
    return static_cast<char**>(resized);
}
} // namespace

ArgList::ArgList(int initialCapacity) : argCount(0), capacity(0), args(nullptr) {
    resize(initialCapacity);
}

ArgList::~ArgList() {
    std::free(args);
}

void ArgList::grow() {
    resize(capacity + capacity / 2 + 1);
}

// A long text made while the caller's own texts were alive lies above the room they leave once
// released; a block made now may fit into that room. The lower of the two is kept, so that the
// free room above stays in one piece; a text taken over with more spare room than a shared block
// is moved in any case, so that the vector holds no more than its texts. Its arguments move with
// it, each at the same offset.
void ArgList::fit() {
    if (capacity != argCount + 1) {
        resize(argCount + 1);
    }
    fitNewestTextBlock();
    for (OwnedText& text : ownedTexts) {
        std::string moved;
        moved.reserve(text.bytes.size());
        if (std::less<const char*>()(moved.data(), text.bytes.data()) ||
            text.bytes.capacity() - text.bytes.size() > lastTextBlockBytes) {
            moved.assign(text.bytes);
            for (int i = text.first; i < text.first + text.count; ++i) {
                args[i] = &moved[static_cast<std::size_t>(args[i] - text.bytes.data())];
            }
            text.bytes.swap(moved);
        }
    }
}

// The newest shared block is the only one with room to spare, up to the largest block size: its
// texts move to a block of their size, each at the same offset.
void ArgList::fitNewestTextBlock() {
    if (spareBytes == 0) {
        return;
    }
    char* const newest = textBlocks.back().get();
    const std::size_t used = textBlockSizes.back() - spareBytes;
    std::unique_ptr<char[]> fitted(new char[used]);
    std::memcpy(fitted.get(), newest, used);
    for (int i = newestBlockFirst; i < argCount; ++i) {
        if (!std::less<const char*>()(args[i], newest) &&
            std::less<const char*>()(args[i], newest + used)) {
            args[i] = fitted.get() + (args[i] - newest);
        }
    }
    textBlocks.back() = std::move(fitted);
    textBlockSizes.back() = used;
    spare = nullptr;
    spareBytes = 0;
}

std::size_t ArgList::sharedTextBytes() const {
    return std::accumulate(textBlockSizes.begin(), textBlockSizes.end(), std::size_t(0));
}

void ArgList::resize(int slotCount) {
    args = reallocated(args, slotCount);
    std::fill(args + std::min(argCount, slotCount), args + slotCount, nullptr);
    capacity = slotCount;
}

char* ArgList::storage(std::size_t size) {
    if (size > spareBytes) {
        const std::size_t blockBytes =
            textBlocks.empty() ? firstTextBlockBytes
                               : std::min(2 * textBlockSizes.back(), lastTextBlockBytes);
        textBlocks.emplace_back(new char[blockBytes]);
        textBlockSizes.push_back(blockBytes);
        spare = textBlocks.back().get();
        spareBytes = blockBytes;
        newestBlockFirst = argCount;
    }
    char* text = spare;
    spare += size;
    spareBytes -= size;
    return text;
}

void ArgList::add(const char* text, std::size_t length) {
    if (length >= sharedTextLimit) {
        adopt(std::string(text, length));
        return;
    }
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

// A long text lies in the heap, not in the string, so its bytes stay where they are when the
// string moves into the list.
void ArgList::adopt(std::string&& text) {
    append(&text[0]);
    ownedTexts.push_back({argCount - 1, 1, std::move(text)});
}

void ArgList::add(const char* text) {
    add(text, std::strlen(text));
}

// A long text is taken over whole, without a search for a NUL byte in it (a clusters value of
// megabytes holds none): the platform reads it as the C string it begins with in any case.
void ArgList::add(std::string&& text) {
    if (text.size() < sharedTextLimit) {
        add(text.c_str());
        return;
    }
    adopt(std::move(text));
}

// No escape character: a double quote only toggles grouping and is never part of a token. A
// token may be of any length. Each token is written over its own place in the text, without its
// quotes and with a NUL after it, where its separator or a quote stood; then a short text's
// tokens are copied into the shared blocks, a long text's stay where they are.
void ArgList::addFromText(std::string text) {
    const bool keep = text.size() >= sharedTextLimit;
    const int first = argCount;
    // A long text's tokens get their slots at once, as many as it can hold: growing the array
    // step by step would copy it while both copies are held, and slots taken on a rougher guess
    // would keep their address space at the hand-off.
    const int spareSlots = capacity - argCount;
    if (keep) {
        capacity = argCount + spareSlots +
                   static_cast<int>(
                       std::min<std::size_t>(tokenBound(text.data(), text.data() + text.size()),
                                             static_cast<std::size_t>(INT_MAX - capacity)));
        args = reallocated(args, capacity);
    }
    char* const textEnd = &text[0] + text.size();
    for (char* p = &text[0];;) {
        while (kindAt(p) == separator) {
            ++p;
        }
        if (kindAt(p) == terminator) {
            break;
        }
        char* token = p;
        // Past the plain bytes a word at a time: a separator, a NUL and the other control bytes
        // are all below '!', and a quote is the one other byte that changes the token.
        p = findFirstBelowOr(p, textEnd, '!', '"');
        char* end = p;
        bool quoted = false;
        for (bool inQuotes = false; kindAt(p) != terminator && (inQuotes || kindAt(p) != separator);
             ++p) {
            if (*p == '"') {
                inQuotes = !inQuotes;
                quoted = true;
            } else {
                *end++ = *p;
            }
        }
        const bool last = kindAt(p) == terminator;
        // A pair of quotes alone is an empty token, except at the very end of the text.
        if (end != token || (quoted && !last)) {
            *end = '\0';
            if (keep) {
                append(token);
            } else {
                add(token, static_cast<std::size_t>(end - token));
            }
        }
        if (last) {
            break;
        }
        ++p;
    }
    if (keep) {
        // The list's spare slots behind the tokens, null; fewer slots when quotes joined runs.
        resize(argCount + spareSlots);
        ownedTexts.push_back({first, argCount - first, std::move(text)});
    }
}

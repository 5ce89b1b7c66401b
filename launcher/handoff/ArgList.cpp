#include "launcher/handoff/ArgList.h"

#include "support/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

enum ByteKind : unsigned char { tokenByte, separator, quote, terminator };

constexpr std::array<ByteKind, 256> byteKinds() {
    std::array<ByteKind, 256> kinds{};
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        if (isWhitespace(static_cast<char>(c))) {
            kinds[c] = separator;
        }
    }
    kinds['"'] = quote;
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
// thousands. A text above the limit has a block of its own.
constexpr std::size_t firstTextBlockBytes = 1024;
constexpr std::size_t lastTextBlockBytes = 16 * 1024;
constexpr std::size_t sharedTextLimit = firstTextBlockBytes;
} // namespace

ArgList::ArgList(int initialCapacity)
    : argCount(0), capacity(initialCapacity), args(new char*[initialCapacity]()) {}

ArgList::~ArgList() {
    delete[] args;
}

void ArgList::grow() {
    resize(capacity + capacity / 2 + 1);
}

// A long text made while the caller's own texts were alive lies above the room they leave once
// released; a block made now may fit into that room. The lower of the two is kept, so that the
// free room above stays in one piece; a text taken over with more spare room than a shared block
// is moved in any case, so that the vector holds no more than its texts.
void ArgList::fit() {
    if (capacity != argCount + 1) {
        resize(argCount + 1);
    }
    for (LongText& text : longTexts) {
        std::string moved;
        moved.reserve(text.bytes.size());
        if (std::less<const char*>()(moved.data(), text.bytes.data()) ||
            text.bytes.capacity() - text.bytes.size() > lastTextBlockBytes) {
            moved.assign(text.bytes);
            text.bytes.swap(moved);
            args[text.argument] = &text.bytes[0];
        }
    }
}

void ArgList::resize(int slotCount) {
    char** resized = new char*[slotCount]();
    std::memcpy(resized, args, sizeof(char*) * argCount);
    delete[] args;
    args = resized;
    capacity = slotCount;
}

char* ArgList::storage(std::size_t size) {
    if (size > spareBytes) {
        textBlockBytes = textBlocks.empty() ? firstTextBlockBytes
                                            : std::min(2 * textBlockBytes, lastTextBlockBytes);
        textBlocks.emplace_back(new char[textBlockBytes]);
        spare = textBlocks.back().get();
        spareBytes = textBlockBytes;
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
    if (argCount >= capacity) {
        grow();
    }
    char* copy = storage(length + 1);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    args[argCount++] = copy;
}

void ArgList::adopt(std::string&& text) {
    if (argCount >= capacity) {
        grow();
    }
    longTexts.push_back({argCount, std::move(text)});
    args[argCount++] = &longTexts.back().bytes[0];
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

// No escape character: a double quote only
// toggles grouping and is never part of a token. A token may be of any length. A token without
// quotes, as nearly every one is, is copied once, straight from the text: default options may
// be tens of thousands.
void ArgList::addFromText(const char* text) {
    std::string quoted;
    for (const char* p = text;;) {
        while (kindAt(p) == separator) {
            ++p;
        }
        if (*p == '\0') {
            return;
        }
        const char* start = p;
        while (kindAt(p) == tokenByte) {
            ++p;
        }
        if (*p != '"') {
            add(start, static_cast<std::size_t>(p - start));
            continue;
        }
        quoted.assign(start, p);
        for (bool inQuotes = false; *p != '\0' && (inQuotes || kindAt(p) != separator); ++p) {
            if (*p == '"') {
                inQuotes = !inQuotes;
            } else {
                quoted += *p;
            }
        }
        // A pair of quotes alone is an empty token, except at the very end of the text.
        if (*p != '\0' || !quoted.empty()) {
            add(quoted.data(), quoted.size());
        }
    }
}

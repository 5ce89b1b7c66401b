#include "launcher/handoff/ArgList.h"

#include "support/Text.h"

#include <cstring>
#include <string>

ArgList::ArgList(int initialCapacity)
    : argCount(0), capacity(initialCapacity), args(new char*[initialCapacity]()) {}

ArgList::~ArgList() {
    for (int i = 0; i < argCount; ++i) {
        delete[] args[i];
    }
    delete[] args;
}

void ArgList::grow() {
    int grown = capacity + capacity / 2 + 1;
    char** larger = new char*[grown]();
    std::memcpy(larger, args, sizeof(char*) * capacity);
    delete[] args;
    args = larger;
    capacity = grown;
}

void ArgList::add(const char* text) {
    if (argCount >= capacity) {
        grow();
    }
    std::size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    args[argCount++] = copy;
}

// The separators are the white space of the text rules. No escape character: a double quote only
// toggles grouping and is never part of a token. A token may be of any length.
void ArgList::addFromText(const char* text) {
    std::string token;
    bool inQuotes = false;
    bool inToken = false;
    for (const char* p = text; *p; ++p) {
        if (inQuotes) {
            if (*p == '"') {
                inQuotes = false;
            } else {
                token += *p;
            }
        } else if (*p == '"') {
            inQuotes = true;
            inToken = true;
        } else if (isWhitespace(*p)) {
            if (inToken) {
                add(token.c_str());
                token.clear();
            }
            inToken = false;
        } else {
            inToken = true;
            token += *p;
        }
    }
    if (!token.empty()) {
        add(token.c_str());
    }
}

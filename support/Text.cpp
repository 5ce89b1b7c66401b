#include "support/Text.h"

#include <cstring>

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* skipLeadingWhitespace(const char* text) {
    while (isWhitespace(*text)) {
        ++text;
    }
    return text;
}

char* skipLeadingWhitespace(char* text) {
    while (isWhitespace(*text)) {
        ++text;
    }
    return text;
}

char* trimTrailingWhitespace(char* text) {
    char* end = text + std::strlen(text);
    while (end != text && isWhitespace(end[-1])) {
        *--end = '\0';
    }
    return end;
}

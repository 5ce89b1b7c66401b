/*
 * Moves past leading white space, stopping at the terminator, blanks trailing white space in
 * place, and rewrites line ends for output.
 */
#include "support/Text.h"

#include <cstring>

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

char* trimTrailingWhitespace(char* text, char* end) {
    // Testing end against text first keeps end[-1] from reading before the text.
    while (end != text && isWhitespace(end[-1])) {
        *--end = '\0';
    }
    return end;
}

std::string textModeLine(const char* message) {
    std::string line;
    // "a\nb" becomes "a\r\nb\r\n"; an empty message gives a single CR LF.
    for (const char* lineFeed; (lineFeed = std::strchr(message, '\n')) != nullptr;
         message = lineFeed + 1) {
        line.append(message, lineFeed);
        line += "\r\n";
    }
    line += message;
    line += "\r\n";
    return line;
}

#include "support/Text.h"

#include <algorithm>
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

namespace {

constexpr bool isContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The bytes of the sequence that lead begins, 0 for a byte that begins none.
constexpr std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

} // namespace

std::size_t wholeCharacterPrefix(std::string_view text, std::size_t most) {
    const std::size_t end = std::min(most, text.size());
    // The last sequence that begins before end, found within the longest sequence's reach.
    std::size_t lead = end;
    while (lead > 0 && end - lead < 3 &&
           isContinuationByte(static_cast<unsigned char>(text[lead - 1]))) {
        --lead;
    }
    if (lead == 0) {
        return end;
    }
    --lead;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[lead]));
    return length > end - lead ? lead : end;
}

void markCut(char* text, std::size_t capacity) {
    const std::size_t room = capacity - sizeof cutMark;
    const std::size_t kept = wholeCharacterPrefix(text, room);
    std::memcpy(text + kept, cutMark, sizeof cutMark);
}

// White-space rules shared by the text-file readers, and the line ends of what the launcher
// writes. White space is exactly space, tab, CR and LF; vertical tab and form feed are ordinary
// characters. No Windows dependency.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// In the header: the readers ask it of every byte of a value that may be a megabyte.
constexpr bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Position of the first character of text that is not white space (the terminator at worst).
const char* skipLeadingWhitespace(const char* text);
char* skipLeadingWhitespace(char* text);

// Overwrites trailing white space of the text from text to end with NULs and returns its new
// end: the position just after the last character kept, which is text itself when nothing is
// kept. The end is given, not looked for: a configuration value may be a megabyte.
char* trimTrailingWhitespace(char* text, char* end);

// The bytes a text-mode stream writes for a message and its newline: every LF as CR LF, and CR
// LF at the end. The trace file and the console companion's standard error take lines so.
std::string textModeLine(const char* message);

// What ends a message that was cut to fit its buffer.
inline constexpr char cutMark[] = " [cut]";

// The longest start of text, at most most bytes, that ends in no part of a UTF-8 character: a
// character cut in two would reach the reader as bytes of no meaning. Bytes that begin no
// sequence count as characters of their own.
std::size_t wholeCharacterPrefix(std::string_view text, std::size_t most);

// Cuts the NUL-terminated text in its buffer of capacity bytes (at least cutMark's) so that it
// ends on a whole character followed by cutMark, terminator included.
void markCut(char* text, std::size_t capacity);

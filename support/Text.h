// White-space rules shared by the text-file readers, and the line ends of what the launcher
// writes. White space is exactly space, tab, CR and LF; vertical tab and form feed are ordinary
// characters. No Windows dependency.
#pragma once

#include <string>

bool isWhitespace(char c);

// Position of the first character of text that is not white space (the terminator at worst).
const char* skipLeadingWhitespace(const char* text);
char* skipLeadingWhitespace(char* text);

// Overwrites trailing white space with NULs and returns the new end of the text: the position
// just after the last character kept, which is text itself when nothing is kept.
char* trimTrailingWhitespace(char* text);

// The bytes a text-mode stream writes for a message and its newline: every LF as CR LF, and CR
// LF at the end. The trace file and the console companion's standard error take lines so.
std::string textModeLine(const char* message);

// White-space rules shared by the text-file readers. White space is exactly space, tab, CR and
// LF; vertical tab and form feed are ordinary characters. No Windows dependency.
#pragma once

bool isWhitespace(char c);

// Position of the first character of text that is not white space (the terminator at worst).
const char* skipLeadingWhitespace(const char* text);
char* skipLeadingWhitespace(char* text);

// Overwrites trailing white space with NULs and returns the new end of the text: the position
// just after the last character kept, which is text itself when nothing is kept.
char* trimTrailingWhitespace(char* text);

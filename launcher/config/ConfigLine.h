// The text rules of configuration-file lines. No Windows dependency.
#pragma once

namespace config {

// The position just after prefix when text begins with it (case-sensitive), otherwise null.
const char* skipPrefix(const char* text, const char* prefix);

// When the text from cursor to end, where a NUL byte stands, begins with key ("=" included), cuts
// the value out in place: trailing white space goes, then one double quote at the start and,
// independently, one at the end. The cursor then points at the value and end just after it, at
// a NUL byte. Otherwise nothing changes and the result is false.
bool cutOptionValue(char*& cursor, char*& end, const char* key);

// Removes from the text from begin to end, in place, every backslash that stands directly
// before a double quote (that is how a double quote is written inside a quoted options value)
// and returns the text's new end.
char* removeQuoteEscapes(char* begin, char* end);

} // namespace config

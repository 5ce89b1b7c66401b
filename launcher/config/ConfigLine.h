// The text rules of configuration-file lines. No Windows dependency.
#pragma once

#include <string>

namespace config {

// The position just after prefix when text begins with it (case-sensitive), otherwise null.
const char* skipPrefix(const char* text, const char* prefix);

// When the text at cursor begins with key ("=" included), cuts the value out of the
// NUL-terminated buffer in place: trailing white space goes, then one double quote at the
// start and, independently, one at the end. The cursor then points at the value. Otherwise
// nothing changes and the result is false.
bool cutOptionValue(char*& cursor, const char* key);

// The options value with every backslash that stands directly before a double quote removed:
// that is how a double quote is written inside a quoted options value.
std::string removeQuoteEscapes(const char* value);

} // namespace config

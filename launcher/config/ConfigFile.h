// Configuration-file lines: the key test with its trace line.
#pragma once

// When the text at cursor begins with key, cuts the value out in place (the quote rules of
// cutOptionValue), moves the cursor to it, traces the find and returns true.
bool matchOption(char*& cursor, const char* key);

// The command-line rule of the console set-up, apart from Windows: whether the value of
// "--console" or "--la_ppid" is valid, and taking a "--console" pair out.
#pragma once

#include <cstdint>

enum class ConsoleMode { attachToParent, attachToProcess, createNew, suppress };

enum class ConsoleArgumentError { none, missingValue, invalidConsoleValue, invalidProcessId };

struct ConsoleRequest {
    ConsoleMode mode = ConsoleMode::attachToParent;
    // The "--la_ppid" value in attachToProcess mode; 0 there means "the parent after all".
    std::uint32_t processId = 0;
    ConsoleArgumentError error = ConsoleArgumentError::none;
    // The option an error is about.
    const char* option = nullptr;
};

// Reads the "--console" or "--la_ppid" at index, the first of either (readLaunchOptions finds
// it). A valid "--console" pair is taken out as readLaunchOptions describes.
ConsoleRequest readConsoleOption(int& argc, char** argv, int index);

// The runtime's 32-bit strtoul in base 10: leading white space and a sign are accepted, the
// digits end at the first other character, a value beyond 32 bits saturates. atEnd tells
// whether the conversion consumed the whole text (no digits at all consume nothing). The width
// is the same for the 64-bit launcher: Windows keeps long at 32 bits on x86-64 too (only
// pointers grow), so its runtime's strtoul saturates at the same value, and a process id is a
// 32-bit DWORD on both.
std::uint32_t parseProcessId(const char* text, bool& atEnd);

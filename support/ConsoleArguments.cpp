/*
 * Turns the option at an index into a ConsoleRequest, which also carries any error for the caller
 * to show. Only a valid "--console" pair changes the argument list. Process ids go through
 * parseProcessId, whose atEnd decides whether a 0 is accepted.
 */
#include "support/ConsoleArguments.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The C locale's white space, which strtoul skips: wider than the text files' white space.
bool isConversionSpace(char c) {
    // strchr also finds the terminating null, so without the first test the skipping loop would
    // run past the text's end.
    return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

ConsoleRequest failure(ConsoleArgumentError error, const char* option) {
    ConsoleRequest request;
    request.error = error;
    request.option = option;
    return request;
}

ConsoleRequest readConsoleValue(int& argc, char** argv, int index) {
    const char* value = argv[index + 1];
    ConsoleRequest request;
    if (std::strcmp(value, "new") == 0) {
        request.mode = ConsoleMode::createNew;
    } else if (std::strcmp(value, "suppress") == 0) {
        request.mode = ConsoleMode::suppress;
    } else {
        return failure(ConsoleArgumentError::invalidConsoleValue, "--console");
    }
    // The pair moves behind the rest: a, --console, new, b with index 1 becomes a, b, --console,
    // new, and argc drops from 4 to 2.
    std::rotate(argv + index, argv + index + 2, argv + argc);
    argc -= 2;
    return request;
}

ConsoleRequest readProcessValue(const char* value) {
    bool atEnd = false;
    const std::uint32_t processId = parseProcessId(value, atEnd);
    // "0" and an empty text pass as 0, "abc" is refused, and "12abc" passes as 12.
    if (processId == 0 && !atEnd) {
        return failure(ConsoleArgumentError::invalidProcessId, "--la_ppid");
    }
    ConsoleRequest request;
    request.mode = ConsoleMode::attachToProcess;
    request.processId = processId;
    return request;
}

} // namespace

ConsoleRequest readConsoleOption(int& argc, char** argv, int index) {
    if (index + 1 == argc) {
        return failure(ConsoleArgumentError::missingValue, argv[index]);
    }
    return std::strcmp(argv[index], "--console") == 0 ? readConsoleValue(argc, argv, index)
                                                      : readProcessValue(argv[index + 1]);
}

std::uint32_t parseProcessId(const char* text, bool& atEnd) {
    const char* position = text;
    while (isConversionSpace(*position)) {
        ++position;
    }
    const bool negative = *position == '-';
    if (*position == '-' || *position == '+') {
        ++position;
    }
    if (!isDigit(*position)) {
        atEnd = *text == '\0';
        return 0;
    }
    constexpr std::uint32_t maximum = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t value = 0;
    bool overflow = false;
    for (; isDigit(*position); ++position) {
        const std::uint32_t digit = static_cast<std::uint32_t>(*position - '0');
        // Tested before the multiplication can wrap: after 429496729 a digit 5 still fits, but for
        // 6 the bound is 429496728. Later digits are still consumed, so that atEnd is right.
        overflow = overflow || value > (maximum - digit) / 10;
        value = overflow ? maximum : value * 10 + digit;
    }
    atEnd = *position == '\0';
    // Returned before the sign is applied; within range, "-1" wraps to 4294967295.
    if (overflow) {
        return maximum;
    }
    return negative ? 0 - value : value;
}

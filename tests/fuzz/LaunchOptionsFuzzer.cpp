// The launcher's options against a plain statement of each option's own scan: "--trace", the
// markers and the first "--console" or "--la_ppid" at every position of the command line, the
// directory options over what remains once a valid "--console" pair is out. Each input byte
// picks one argument from the options, their values and other words.
#include "support/LaunchOptions.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Options and values are drawn alike, so an option may be followed by another option, by a value
// that is not its own or by nothing. With twelve words, byte 13 picks index 1, "--console".
const char* const words[] = {"--trace",    "--console", "--la_ppid",      "--userdir",
                             "--cachedir", "new",       "suppress",       "12",
                             "",           "x",         "--la_start_app", "--la_start_au"};

// Gives the index of the first match at or after from, or -1; from must not exceed the number of
// arguments.
int find(const std::vector<std::string>& arguments, std::size_t from, const char* word) {
    auto at = std::find(arguments.begin() + from, arguments.end(), word);
    return at == arguments.end() ? -1 : static_cast<int>(at - arguments.begin());
}

// Runs on the full command line, before the "--console" pair is taken out. Only the first
// "--trace" counts, and its value is whatever word follows, even another option: "--trace
// --console new" has the trace value "--console", and "--console" is still read as an option. As
// the last word, "--trace" is on but has no value.
void checkTrace(const std::vector<std::string>& arguments, const LaunchOptions& options) {
    const int trace = find(arguments, 0, "--trace");
    FUZZ_CHECK(options.trace == (trace >= 0));
    const bool hasValue = trace >= 0 && trace + 1 < static_cast<int>(arguments.size());
    FUZZ_CHECK((options.traceValue != nullptr) == hasValue);
    FUZZ_CHECK(!hasValue || arguments[trace + 1] == options.traceValue);
    FUZZ_CHECK(options.startMarker == (find(arguments, 0, "--la_start_app") >= 0 ||
                                       find(arguments, 0, "--la_start_au") >= 0));
}

// The arguments the platform receives.
std::vector<std::string> checkConsole(std::vector<std::string> arguments,
                                      const ConsoleRequest& console) {
    // Whichever of the two options comes first settles the request, and a later one is not looked
    // at, even if the first is invalid. With "--la_ppid 12 --console new" the process id counts
    // and all four words stay.
    auto first = std::find_if(arguments.begin(), arguments.end(), [](const std::string& word) {
        return word == "--console" || word == "--la_ppid";
    });
    if (first == arguments.end()) {
        FUZZ_CHECK(console.error == ConsoleArgumentError::none &&
                   console.mode == ConsoleMode::attachToParent);
        return arguments;
    }
    // An option without a value is reported but not removed, so the platform still receives it.
    if (first + 1 == arguments.end()) {
        FUZZ_CHECK(console.error == ConsoleArgumentError::missingValue && *first == console.option);
        return arguments;
    }
    const std::string value = first[1];
    if (*first == "--la_ppid") {
        // Of the words, only "12" and the empty text are process ids.
        const bool valid = value == "12" || value.empty();
        FUZZ_CHECK(console.error ==
                   (valid ? ConsoleArgumentError::none : ConsoleArgumentError::invalidProcessId));
        FUZZ_CHECK(!valid || console.mode == ConsoleMode::attachToProcess);
        return arguments;
    }
    if (value != "new" && value != "suppress") {
        FUZZ_CHECK(console.error == ConsoleArgumentError::invalidConsoleValue);
        return arguments;
    }
    FUZZ_CHECK(console.mode == (value == "new" ? ConsoleMode::createNew : ConsoleMode::suppress));
    // This is the only case that shortens the command line: "x --console new 12" becomes "x 12".
    // The vector is a by-value parameter, so the caller's full list stays as it was.
    arguments.erase(first, first + 2);
    return arguments;
}

// Walks the words and the reported directories in step: next is the entry that the next option
// found must match, so the order, the repeats and the total are all checked.
void checkDirectories(const std::vector<std::string>& arguments,
                      const std::vector<DirectoryArgument>& directories) {
    std::size_t next = 0;
    const int count = static_cast<int>(arguments.size());
    for (int i = 0; i < count; ++i) {
        // The order of the two names matters, because taking a value advances i within this loop.
        // After "--userdir" its value is also compared with "--cachedir", so "--userdir --cachedir
        // x" expects two entries, with the values "--cachedir" and "x". "--cachedir --userdir x"
        // expects one, with the value "--userdir".
        for (const char* option : {"--userdir", "--cachedir"}) {
            if (arguments[i] != option) {
                continue;
            }
            FUZZ_CHECK(next < directories.size());
            const DirectoryArgument& argument = directories[next++];
            FUZZ_CHECK(std::string(directoryOptionName(argument.option)) == option);
            // An option at the very end gives an entry with a null value, which must be the last
            // entry, as no words are left.
            if (i + 1 >= count) {
                FUZZ_CHECK(argument.value == nullptr && next == directories.size());
                return;
            }
            FUZZ_CHECK(argument.value != nullptr && arguments[++i] == argument.value);
        }
    }
    FUZZ_CHECK(next == directories.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < size && i < 64; ++i) {
        arguments.push_back(words[data[i] % std::size(words)]);
    }
    // argv points into these strings, so they must neither change nor go away while argv or the
    // options are in use. The separate copy keeps arguments as the untouched reference for the
    // checks.
    std::vector<std::string> strings = arguments;
    std::vector<char*> argv;
    for (std::string& text : strings) {
        argv.push_back(text.data());
    }
    int argc = static_cast<int>(argv.size());
    const LaunchOptions options = readLaunchOptions(argc, argv.data());

    checkTrace(arguments, options);
    const std::vector<std::string> remaining = checkConsole(arguments, options.console);
    // The call lowers argc when it removes a pair, so only the first argc pointers are compared.
    FUZZ_CHECK(std::vector<std::string>(argv.begin(), argv.begin() + argc) == remaining);
    checkDirectories(remaining, options.directories);
    return 0;
}

// Configuration files: which key a line sets, and the reading of a whole file. What a setting
// does to the launch is the caller's.
#pragma once

#include <functional>

namespace config {

class WholeFileRoom;

// When the text from cursor to end begins with key, cuts the value out in place (the quote rules
// of cutOptionValue), moves cursor and end to it, traces the find and returns true.
bool matchOption(char*& cursor, char*& end, const char* key);

// The keys of one launcher class, in the order in which they are tried on a line.
struct ConfigKeys {
    const char* userDir;
    const char* cacheDir;
    const char* options;
    const char* extraClusters;
    const char* jdkHome;
};

enum class ConfigSetting { none, userDir, cacheDir, options, extraClusters, jdkHome };

// The setting of the line from cursor to end, where a NUL byte stands: none for a comment and for
// a line that begins, after its leading white space, with no key of keys. Otherwise cursor and
// end enclose the value, cut out in place.
ConfigSetting matchConfigLine(char*& cursor, char*& end, const ConfigKeys& keys);

// The value from value to end, where a NUL byte stands, so that value is also its C string; the
// handler may change it in place.
using ConfigSettingHandler = std::function<void(ConfigSetting setting, char* value, char* end)>;

// Hands each setting of the file at path, read whole into room, to apply, in file order. False
// when the file cannot be opened. Failures go to the trace only: no configuration file is
// required.
bool parseConfigFile(const char* path, const ConfigKeys& keys, WholeFileRoom& room,
                     const ConfigSettingHandler& apply);

} // namespace config

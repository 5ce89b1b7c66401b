#include "launcher/config/ConfigFile.h"

#include "launcher/config/ConfigLine.h"
#include "launcher/config/TextFile.h"
#include "support/Diagnostics.h"
#include "support/Text.h"

#include <string>
#include <utility>

namespace config {

bool matchOption(char*& cursor, char*& end, const char* key) {
    if (!cutOptionValue(cursor, end, key)) {
        return false;
    }
    traceMessage("Option found: %s%s", key, cursor);
    return true;
}

// The keys are tried in a fixed order and the first that matches decides.
ConfigSetting matchConfigLine(char*& cursor, char*& end, const ConfigKeys& keys) {
    cursor = skipLeadingWhitespace(cursor);
    if (*cursor == '#') {
        return ConfigSetting::none;
    }
    // Keys match as bare prefixes, so with keys "ab" and "abc" the longer must stand first, or a
    // line "abc1" gives "ab" the value "c1".
    const std::pair<const char*, ConfigSetting> tried[] = {
        {keys.userDir, ConfigSetting::userDir}, {keys.cacheDir, ConfigSetting::cacheDir},
        {keys.options, ConfigSetting::options}, {keys.extraClusters, ConfigSetting::extraClusters},
        {keys.jdkHome, ConfigSetting::jdkHome},
    };
    for (const auto& [key, setting] : tried) {
        // A failed match leaves cursor and end untouched, so the next key sees the same text.
        if (matchOption(cursor, end, key)) {
            return setting;
        }
    }
    return ConfigSetting::none;
}

bool parseConfigFile(const char* path, const ConfigKeys& keys, WholeFileRoom& room,
                     const ConfigSettingHandler& apply) {
    traceMessage("parseConfigFile(%s)", path);
    FileText content;
    TextFileResult result = readTextFile(path, room, content);
    if (result == TextFileResult::cannotOpen) {
        reportFailure(SystemText::appended, Dialog::none, "Cannot open file \"%s\" for reading.",
                      path);
        return false;
    }
    if (result == TextFileResult::readError) {
        reportFailure(SystemText::appended, Dialog::none, "Error while reading file \"%s\".", path);
        return true;
    }
    if (result == TextFileResult::tooLarge) {
        traceMessage("File \"%s\" is larger than %u MB, so it is not read.", path,
                     static_cast<unsigned>(maxTextFileBytes >> 20));
        return true;
    }
    forEachTextLine(content, path, [&](TextLine& line) {
        char* cursor = line.text;
        char* end = line.text + line.size;
        ConfigSetting setting = matchConfigLine(cursor, end, keys);
        if (setting != ConfigSetting::none) {
            apply(setting, cursor, end);
        }
    });
    return true;
}

} // namespace config

#include "launcher/config/ConfigFile.h"

#include "launcher/QvLauncher.h"
#include "launcher/config/ConfigLine.h"
#include "launcher/config/LineReader.h"
#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"
#include "support/Text.h"

bool matchOption(char*& cursor, const char* key) {
    if (!cutOptionValue(cursor, key)) {
        return false;
    }
    traceMessage("Option found: %s%s", key, cursor);
    return true;
}

bool QvLauncher::parseConfigFile(const char* path) {
    traceMessage("parseConfigFile(%s)", path);
    ScopedFile file(openForReading(path));
    if (!file.valid()) {
        reportFailure(true, false, "Cannot open file \"%s\" for reading.", path);
        return false;
    }
    LineReader lines(file.get());
    std::string line;
    for (unsigned number = 1; lines.next(line); ++number) {
        if (number == 1) {
            dropByteOrderMark(line);
        }
        if (!isTextLine(line)) {
            traceMessage("Skipping line %u of \"%s\": it holds a NUL byte.", number, path);
            continue;
        }
        char* cursor = skipLeadingWhitespace(&line[0]);
        if (*cursor != '#') {
            applyConfigSetting(cursor);
        }
    }
    if (std::ferror(file.get())) {
        reportFailure(true, false, "Error while reading file \"%s\".", path);
    }
    return true;
}

// The keys are tried in a fixed order and the first that matches decides; a line with no key
// of this launcher class is passed over without a word.
void QvLauncher::applyConfigSetting(char* cursor) {
    if (matchOption(cursor, userDirKey())) {
        findUserDir(cursor);
        traceMessage("User dir: %s", userDir.c_str());
    } else if (matchOption(cursor, cacheDirKey())) {
        findCacheDir(cursor);
        traceMessage("Cache dir: %s", cacheDir.c_str());
    } else if (matchOption(cursor, optionsKey())) {
        defaultOptions = removeQuoteEscapes(cursor);
        traceMessage("After replacement: %s", defaultOptions.c_str());
    } else if (matchOption(cursor, extraClustersKey())) {
        extraClusters = cursor;
    } else if (matchOption(cursor, jdkHomeKey())) {
        jdkHome = cursor;
    }
}

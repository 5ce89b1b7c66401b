// Interim: only an empty cluster file and absent configuration files are handled yet.
#include "launcher/QvLauncher.h"

#include "support/Diagnostics.h"

#include <cstdio>

namespace {
bool isEmptyFile(FILE* file) {
    // Takes one byte from the stream to decide, so the position moves on; the caller closes the
    // stream right afterwards.
    return std::fgetc(file) == EOF;
}
} // namespace

bool QvLauncher::readClusterFile() {
    // Cleared before the file is opened, so that a failure leaves no entries of an earlier read
    // behind.
    clusters.clear();
    std::string path = baseDir + "\\etc\\" + applicationName() + ".clusters";
    traceMessage("readClusterFile() file: %s", path.c_str());
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        reportFailure(true, true, "Cannot open file \"%s\" for reading.", path.c_str());
        return false;
    }
    bool empty = isEmptyFile(file);
    std::fclose(file);
    if (!empty) {
        reportFailure(false, true, "Cluster entries are not supported yet: %s", path.c_str());
    }
    // True only for a file of no bytes, with the list left empty; a single blank line already
    // counts as content.
    return empty;
}

void QvLauncher::addCluster(const char*) {}

void QvLauncher::addExtraClusters() {
    traceMessage("addExtraClusters()");
}

bool QvLauncher::parseConfigFile(const char* path) {
    traceMessage("parseConfigFile(%s)", path);
    FILE* file = std::fopen(path, "r");
    if (!file) {
        reportFailure(true, false, "Cannot open file \"%s\" for reading.", path);
        return false;
    }
    std::fclose(file);
    // A file that opens still ends in false; opening it only decides which message is reported.
    reportFailure(false, true, "Configuration files are not supported yet: %s", path);
    return false;
}

bool QvLauncher::parseArgs(int, char**) {
    // No argument is looked at, so nothing sets the flag again.
    userDirOnCommandLine = false;
    return true;
}

bool QvLauncher::findUserDir(const char*) {
    return false;
}

bool QvLauncher::findCacheDir(const char*) {
    return false;
}

std::string QvLauncher::computeDefaultUserDirRoot() {
    return defaultUserDirRoot;
}

std::string QvLauncher::computeDefaultCacheDirRoot() {
    return defaultCacheDirRoot;
}

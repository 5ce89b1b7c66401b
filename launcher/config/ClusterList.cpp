#include "launcher/QvLauncher.h"
#include "launcher/config/ClusterLine.h"
#include "launcher/config/CurrentDirectoryGuard.h"
#include "launcher/config/LineReader.h"
#include "support/Diagnostics.h"
#include "support/FileSystem.h"
#include "support/ScopedHandle.h"

bool QvLauncher::readClusterFile() {
    clusters.clear();
    std::string path = baseDir + "\\etc\\" + applicationName() + ".clusters";
    traceMessage("readClusterFile() file: %s", path.c_str());
    ScopedFile file(openForReading(path.c_str()));
    if (!file.valid()) {
        reportFailure(true, true, "Cannot open file \"%s\" for reading.", path.c_str());
        return false;
    }
    LineReader lines(file.get());
    std::string line;
    std::string entry;
    for (unsigned number = 1; lines.next(line); ++number) {
        if (number == 1) {
            dropByteOrderMark(line);
        }
        if (!isTextLine(line)) {
            traceMessage("Skipping line %u of \"%s\": it holds a NUL byte.", number, path.c_str());
            continue;
        }
        if (!clusterEntry(line, entry)) {
            continue;
        }
        // A launcher that has not found its platform cluster yet takes the first platform entry
        // as it is written; the launch resolves it against the base directory later.
        if (platformCluster.empty() && isPlatformEntry(entry)) {
            platformCluster = entry;
        } else {
            addCluster(entry.c_str());
        }
    }
    if (std::ferror(file.get())) {
        reportFailure(true, true, "Error while reading file \"%s\".", path.c_str());
        return false;
    }
    return true;
}

// Relative entries belong to the installation, so they are resolved with the base directory
// current, whatever directory the launcher was started from.
void QvLauncher::addCluster(const char* path) {
    traceMessage("addCluster: %s", path);
    CurrentDirectoryGuard guard(baseDir.c_str());
    std::string absolute = path;
    if (!makeAbsolutePath(absolute, maxPathBytes)) {
        traceMessage("Invalid cluster path: %s", path);
        return;
    }
    if (!clusters.empty()) {
        clusters += ';';
    }
    traceMessage("Adding cluster %s", absolute.c_str());
    clusters += absolute;
}

void QvLauncher::addExtraClusters() {
    traceMessage("addExtraClusters()");
    for (const std::string& piece : splitClusterList(extraClusters)) {
        addCluster(piece.c_str());
    }
}

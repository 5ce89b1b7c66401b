#include "launcher/config/ClusterList.h"

#include "launcher/config/ClusterLine.h"
#include "launcher/config/CurrentDirectoryGuard.h"
#include "launcher/config/TextFile.h"
#include "support/Diagnostics.h"
#include "support/FileSystem.h"

namespace config {

bool readClusterFile(const std::string& path, const std::string& baseDir,
                     std::string& platformCluster, std::string& clusters) {
    clusters.clear();
    traceMessage("readClusterFile() file: %s", path.c_str());
    std::string entry;
    TextFileResult result = readTextFile(path.c_str(), [&](std::string& line) {
        if (!clusterEntry(line, entry)) {
            return;
        }
        // A launcher that has not found its platform cluster yet takes the first platform entry
        // as it is written; the launch resolves it against the base directory later.
        if (platformCluster.empty() && isPlatformEntry(entry)) {
            platformCluster = entry;
        } else {
            addCluster(baseDir, entry.c_str(), clusters);
        }
    });
    if (result == TextFileResult::cannotOpen) {
        reportFailure(true, true, "Cannot open file \"%s\" for reading.", path.c_str());
    } else if (result == TextFileResult::readError) {
        reportFailure(true, true, "Error while reading file \"%s\".", path.c_str());
    }
    return result == TextFileResult::read;
}

// Relative entries belong to the installation, so they are resolved with the base directory
// current, whatever directory the launcher was started from.
void addCluster(const std::string& baseDir, const char* path, std::string& clusters) {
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

void addExtraClusters(const std::string& baseDir, const std::string& extraClusters,
                      std::string& clusters) {
    traceMessage("addExtraClusters()");
    for (const std::string& piece : splitClusterList(extraClusters)) {
        addCluster(baseDir, piece.c_str(), clusters);
    }
}

} // namespace config

// The cluster list: the cluster file's entries and then the extra clusters, each made absolute
// against the installation's base directory and joined by ";" in clusters.
#pragma once

#include <string>

namespace config {

class WholeFileRoom;

// Empties clusters and adds the entries of the cluster file at path, read into room. While
// platformCluster is empty, the first platform entry goes there as written instead. False (after
// the dialog) when the file cannot be opened or fails on read.
bool readClusterFile(const std::string& path, const std::string& baseDir, WholeFileRoom& room,
                     std::string& platformCluster, std::string& clusters);

// Resolves path against baseDir and appends it; a path that cannot be made absolute is traced
// and passed over.
void addCluster(const std::string& baseDir, const char* path, std::string& clusters);

// Adds each piece of the extra-clusters value.
void addExtraClusters(const std::string& baseDir, const std::string& extraClusters,
                      std::string& clusters);

} // namespace config

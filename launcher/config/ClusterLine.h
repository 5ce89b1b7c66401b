// The text rules of the cluster list: cluster-file lines and the extra-clusters value. No
// Windows dependency.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace config {

// The entry of one cluster-file line, a part of it: leading white space skipped, cut at the first
// tab, CR or LF. False for a line that is then empty or begins with "#".
bool clusterEntry(std::string_view line, std::string_view& entry);

// True when the entry's last path component begins with "platform". The component follows the
// last backslash; only an entry without any backslash is split at its last slash.
bool isPlatformEntry(std::string_view entry);

// The maximal runs of characters other than ";", in order; no empty pieces, nothing trimmed.
std::vector<std::string> splitClusterList(const std::string& value);

} // namespace config

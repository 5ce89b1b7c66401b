#include "launcher/config/ClusterList.h"

#include "launcher/config/ClusterLine.h"
#include "launcher/config/TextFile.h"
#include "support/ByteSearch.h"
#include "support/CurrentDirectoryGuard.h"
#include "support/Diagnostics.h"
#include "support/FileSystem.h"
#include "support/PathText.h"
#include "support/WinApi.h"

#include <optional>
#include <string_view>

namespace config {

namespace {

// Room for what the configuration files' extra clusters add to the value later.
constexpr std::size_t extraClustersRoom = 4096;

// Relative entries belong to the installation, so they resolve below the base directory
// whatever directory the launcher was started from. Most entries are joined to it as text;
// only one whose place depends on the process's current directories (a rooted \x, E:x of
// another drive, a relative entry whose join would pass the path limit) is resolved with the
// base directory current, entered once for all the entries of a list.
class ClusterResolver {
public:
    explicit ClusterResolver(const std::string& base) : baseDir(base) {}

    // Resolves path and appends it to clusters; a path that cannot be made absolute is traced
    // and passed over.
    void add(std::string_view path, std::string& clusters) {
        traceMessage("addCluster: %.*s", static_cast<int>(path.size()), path.data());
        const std::size_t before = clusters.size();
        if (!clusters.empty()) {
            clusters += ';';
        }
        const std::size_t start = clusters.size();
        if (appendPlain(path, clusters) || appendResolved(std::string(path), clusters)) {
            traceMessage("Adding cluster %s", clusters.c_str() + start);
            return;
        }
        clusters.resize(before);
        passOver(std::string(path));
    }

private:
    // A plain entry (such as an installation's own "ide") that fits but passes the path limit
    // below the base directory tells of an installation too deep for its clusters: the user is
    // told, once a list, rather than left with a platform started without them.
    void passOver(const std::string& path) {
        if (!toldTooDeep && isPlainRelativePath(path) && fitsPathLimit(path) &&
            !fitsPathLimit(pathBelow(baseDir, path))) {
            toldTooDeep = true;
            reportSystemError(ERROR_FILENAME_EXCED_RANGE, Dialog::shown, "Invalid cluster path: %s",
                              path.c_str());
            return;
        }
        traceMessage("Invalid cluster path: %s", path.c_str());
    }

    // A plain entry's join is already its absolute form: written straight into the value, as
    // nearly every entry of a large cluster file is.
    bool appendPlain(std::string_view path, std::string& clusters) {
        if (!isPlainRelativePath(path) || !baseJoinsAsWritten()) {
            return false;
        }
        const std::size_t start = clusters.size();
        appendBelow(clusters, baseDir, path);
        if (fitsPathLimit(std::string_view(clusters).substr(start))) {
            return true;
        }
        clusters.resize(start);
        return false;
    }

    bool appendResolved(const std::string& path, std::string& clusters) {
        if (!joinsAsText(path)) {
            if (!inBase) {
                inBase.emplace(directoryPath(baseDir).c_str());
            }
            absolute.assign(path);
        }
        if (!makeAbsolutePath(absolute)) {
            return false;
        }
        clusters += absolute;
        return true;
    }

    // Whether path's place follows from its text below the base directory, then put into
    // absolute: not when it depends on a current directory, nor when a relative entry that fits
    // passes the limit only once joined (x\..\x\.. below a long base directory).
    bool joinsAsText(const std::string& path) {
        return standaloneBelow(baseDir, path, absolute) &&
               (fitsPathLimit(absolute) || !fitsPathLimit(path));
    }

    // Whether the base directory names its place by its text alone and the system's rules leave
    // it as it is with a plain entry below it; then every plain entry's absolute form is its
    // join, and the system need not be asked for each (a typical cluster file holds only such
    // entries). Asked once, of a probe.
    bool baseJoinsAsWritten() {
        if (!plainJoinsAsWritten) {
            std::string probe;
            plainJoinsAsWritten = standaloneBelow(baseDir, "x", probe) && resolvesAsWritten(probe);
        }
        return *plainJoinsAsWritten;
    }

    static bool resolvesAsWritten(const std::string& path) {
        std::string resolved = path;
        return makeAbsolutePath(resolved) && resolved == path;
    }

    const std::string& baseDir;
    std::optional<CurrentDirectoryGuard> inBase;
    // One buffer for all the entries of the list.
    std::string absolute;
    std::optional<bool> plainJoinsAsWritten;
    bool toldTooDeep = false;
};

} // namespace

bool readClusterFile(const std::string& path, const std::string& baseDir, WholeFileRoom& room,
                     std::string& platformCluster, std::string& clusters) {
    clusters.clear();
    traceMessage("readClusterFile() file: %s", path.c_str());
    FileText content;
    TextFileResult result = readTextFile(path.c_str(), room, content);
    if (result == TextFileResult::cannotOpen) {
        reportFailure(SystemText::appended, Dialog::shown, "Cannot open file \"%s\" for reading.",
                      path.c_str());
        return false;
    }
    if (result == TextFileResult::readError) {
        reportFailure(SystemText::appended, Dialog::shown, "Error while reading file \"%s\".",
                      path.c_str());
        return false;
    }
    if (result == TextFileResult::tooLarge) {
        reportFailure(SystemText::omitted, Dialog::shown,
                      "File \"%s\" is larger than %u MB, so it is not read.", path.c_str(),
                      static_cast<unsigned>(maxTextFileBytes >> 20));
        return false;
    }
    // The value made once at about its final size: grown by doubling, a value of megabytes
    // would be written and copied several times over. An entry is at most its line below the
    // base directory.
    const std::size_t lines = countOf(content.text, content.text + content.size, '\n') + 1;
    clusters.reserve(content.size + lines * (baseDir.size() + 1) + extraClustersRoom);
    std::string_view entry;
    ClusterResolver resolver(baseDir);
    forEachTextLine(content, path.c_str(), [&](TextLine& line) {
        if (!clusterEntry(line.view(), entry)) {
            return;
        }
        // A launcher that has not found its platform cluster yet takes the first platform entry
        // as it is written; the launch resolves it against the base directory later.
        if (platformCluster.empty() && isPlatformEntry(entry)) {
            platformCluster = entry;
        } else {
            resolver.add(entry, clusters);
        }
    });
    return true;
}

void addCluster(const std::string& baseDir, const char* path, std::string& clusters) {
    ClusterResolver(baseDir).add(path, clusters);
}

void addExtraClusters(const std::string& baseDir, const std::string& extraClusters,
                      std::string& clusters) {
    traceMessage("addExtraClusters()");
    ClusterResolver resolver(baseDir);
    for (const std::string& piece : splitClusterList(extraClusters)) {
        resolver.add(piece, clusters);
    }
}

} // namespace config

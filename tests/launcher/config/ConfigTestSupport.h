// Shared by the Windows-side configuration tests: a launcher whose state the tests can see, a
// temporary directory that is removed again, and the trace file of one test.
#pragma once

#include "launcher/QvLauncher.h"

#include <string>

class TestLauncher : public QvLauncher {
public:
    using QvLauncher::baseDir;
    using QvLauncher::cacheDir;
    using QvLauncher::clusters;
    using QvLauncher::defaultCacheDirRoot;
    using QvLauncher::defaultOptions;
    using QvLauncher::defaultUserDirRoot;
    using QvLauncher::extraClusters;
    using QvLauncher::jdkHome;
    using QvLauncher::platformCluster;
    using QvLauncher::userDir;
    using QvLauncher::userDirOnCommandLine;
    using QvLauncher::userHome;
};

// A fresh directory under the system's temporary folder, with a backslashed absolute path.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return root; }
    // Creates the file (and the directories before it) below the directory.
    std::string write(const std::string& relativePath, const std::string& content) const;
    std::string makeDirectory(const std::string& relativePath) const;

private:
    std::string root;
};

// Points the trace at a file for the lifetime of the object and turns tracing off again.
class TraceCapture {
public:
    explicit TraceCapture(const TemporaryDirectory& directory);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::string text() const;
    // True when a line of the trace begins with text.
    bool contains(const std::string& text) const;

private:
    std::string file;
};

std::string currentDirectoryForTest();
void changeDirectoryForTest(const std::string& directory);

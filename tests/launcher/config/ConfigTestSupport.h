// Shared by the Windows-side configuration tests: a launcher whose state the tests can see, and
// the files and trace of one test.
#pragma once

#include "launcher/QvLauncher.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TraceCapture.h"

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

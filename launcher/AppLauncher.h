// The launcher of a packaged application: its names come from its own executable file name and
// it finds the platform cluster beside itself, so one executable serves any application.
#pragma once

#include "launcher/QvLauncher.h"

class AppLauncher : public QvLauncher {
public:
    bool locateInstallation() override;
    void addFixedArgs(ArgList& args) override;
    bool findUserDir(const char* value) override;
    bool findCacheDir(const char* value) override;
    const char* applicationName() override;
    const char* userDirKey() override;
    const char* cacheDirKey() override;
    const char* optionsKey() override;
    const char* extraClustersKey() override;
    const char* jdkHomeKey() override;
    const char* launchDirectory() override;
    std::string appDataSubdir(const std::string& root, bool forCache) override;
};

#include "launcher/QvLauncher.h"

#include "launcher/handoff/ArgList.h"

void QvLauncher::addFixedArgs(ArgList& args) {
    args.add("-J-Dquorvane.importclass=org.quorvane.upgrade.AutoUpgrade");
    args.add("--branding");
    args.add("qv");
}

const char* QvLauncher::applicationName() {
    return "quorvane";
}

const char* QvLauncher::userDirKey() {
    return "quorvane_default_userdir=";
}

const char* QvLauncher::cacheDirKey() {
    return "quorvane_default_cachedir=";
}

const char* QvLauncher::optionsKey() {
    return "quorvane_default_options=";
}

const char* QvLauncher::extraClustersKey() {
    return "quorvane_extraclusters=";
}

const char* QvLauncher::jdkHomeKey() {
    return "quorvane_jdkhome=";
}

const char* QvLauncher::launchDirectory() {
    return nullptr;
}

std::string QvLauncher::appDataSubdir(const std::string& root, bool forCache) {
    return root + (forCache ? "\\Quorvane\\Cache\\" : "\\Quorvane\\");
}

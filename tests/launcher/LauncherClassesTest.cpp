/*
 * Pins down where the application launcher and its base class differ: names, directories,
 * configuration keys, fixed arguments and the "${APPNAME}" placeholder. Most checks run the same
 * call on an object of each class. The application launcher is often called through a reference to
 * the base class, so its answers must come from its overrides. A small template fills in the
 * installation, so no test has to locate one on disk.
 */
#include "launcher/AppLauncher.h"
#include "launcher/handoff/ArgList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the tests the installation a real launch would have located.
template <typename Launcher> class Installed : public Launcher {
public:
    // The members belong to a base class that depends on the template parameter, so without
    // "this->" the compiler would not find their names.
    Installed(const char* base, const char* name) {
        this->baseDir = base;
        this->appName = name;
    }
    const std::string& userDirectory() const { return this->userDir; }
    const std::string& cacheDirectory() const { return this->cacheDir; }
};

// The arguments are copied into strings, so the result does not depend on the list, which ends
// with this function.
std::vector<std::string> fixedArgs(QvLauncher& launcher) {
    ArgList args(0);
    launcher.addFixedArgs(args);
    return std::vector<std::string>(args.data(), args.data() + args.count());
}

} // namespace

// Both objects get the same installation, yet the base class answers with its own fixed name and
// no launch directory, so it must not take either from baseDir or appName.
TEST(LauncherClasses, NamesAndDirectoriesOfEachClass) {
    Installed<AppLauncher> app("C:\\Apps\\My Tool", "mytool");
    Installed<QvLauncher> base("C:\\Apps\\My Tool", "mytool");
    QvLauncher& appAsBase = app;

    EXPECT_STREQ(appAsBase.applicationName(), "mytool");
    EXPECT_STREQ(appAsBase.launchDirectory(), "C:\\Apps\\My Tool");
    EXPECT_EQ(appAsBase.appDataSubdir("C:\\Users\\u\\AppData\\Roaming", false),
              "C:\\Users\\u\\AppData\\Roaming\\mytool\\");
    EXPECT_EQ(appAsBase.appDataSubdir("C:\\Users\\u\\AppData\\Local", true),
              "C:\\Users\\u\\AppData\\Local\\mytool\\Cache\\");
    // The separator is added without a look at the end of the root, so a root that ends in a
    // backslash gives two in a row.
    EXPECT_EQ(appAsBase.appDataSubdir("C:\\root\\", false), "C:\\root\\\\mytool\\");

    EXPECT_STREQ(base.applicationName(), "quorvane");
    EXPECT_EQ(base.launchDirectory(), nullptr);
    EXPECT_EQ(base.appDataSubdir("C:\\Users\\u\\AppData\\Roaming", false),
              "C:\\Users\\u\\AppData\\Roaming\\Quorvane\\");
    EXPECT_EQ(base.appDataSubdir("C:\\Users\\u\\AppData\\Local", true),
              "C:\\Users\\u\\AppData\\Local\\Quorvane\\Cache\\");
}

// The keys include the closing "=", which is part of what is matched in the configuration line.
// The base class spells one without the inner underscore, "quorvane_extraclusters=", so its keys
// are not simply the others with a prefix.
TEST(LauncherClasses, ConfigurationKeysOfEachClass) {
    AppLauncher app;
    QvLauncher base;
    QvLauncher& appAsBase = app;
    using Key = const char* (QvLauncher::*)();
    struct Row {
        Key key;
        const char* appKey;
        const char* baseKey;
    } rows[] = {
        {&QvLauncher::userDirKey, "default_userdir=", "quorvane_default_userdir="},
        {&QvLauncher::cacheDirKey, "default_cachedir=", "quorvane_default_cachedir="},
        {&QvLauncher::optionsKey, "default_options=", "quorvane_default_options="},
        {&QvLauncher::extraClustersKey, "extra_clusters=", "quorvane_extraclusters="},
        {&QvLauncher::jdkHomeKey, "jdkhome=", "quorvane_jdkhome="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.appKey);
        // A call through a pointer to a virtual member still picks the override of the object, so
        // one table of base class members serves both classes.
        EXPECT_STREQ((appAsBase.*row.key)(), row.appKey);
        EXPECT_STREQ((base.*row.key)(), row.baseKey);
    }
}

TEST(LauncherClasses, FixedArgumentsComeOnlyFromTheBaseClass) {
    AppLauncher app;
    QvLauncher base;
    EXPECT_EQ(fixedArgs(app), std::vector<std::string>{});
    EXPECT_EQ(fixedArgs(base),
              (std::vector<std::string>{"-J-Dquorvane.importclass=org.quorvane.upgrade.AutoUpgrade",
                                        "--branding", "qv"}));
}

TEST(LauncherClasses, OnlyTheFirstAppNamePlaceholderIsReplaced) {
    Installed<AppLauncher> app("C:\\Apps\\Tool", "mytool");
    Installed<QvLauncher> base("C:\\Apps\\Tool", "mytool");
    ASSERT_TRUE(app.findUserDir("D:\\${APPNAME}\\${APPNAME}"));
    EXPECT_EQ(app.userDirectory(), "D:\\mytool\\${APPNAME}");
    ASSERT_TRUE(app.findCacheDir("D:\\cache\\${APPNAME}"));
    EXPECT_EQ(app.cacheDirectory(), "D:\\cache\\mytool");
    // The base class accepts the value too but leaves the placeholder as it is.
    ASSERT_TRUE(base.findUserDir("D:\\${APPNAME}"));
    EXPECT_EQ(base.userDirectory(), "D:\\${APPNAME}");
}

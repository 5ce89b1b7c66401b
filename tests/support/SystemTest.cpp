#include "support/System.h"

#include "tests/support/ScopedTempDir.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char testKey[] = "Software\\LauncherUnitTest";

// A key of the current user with one value of each kind the readers meet.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, testKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        setValue("text", REG_SZ, "C:\\Java\\jdk", 12);
        setValue("expandable", REG_EXPAND_SZ, "%HOME%", 7);
        DWORD number = 4711;
        setValue("number", REG_DWORD, &number, sizeof number);
        std::string big(5000, 'x');
        setValue("big", REG_SZ, big.c_str(), big.size() + 1);
    }
    void TearDown() override {
        RegCloseKey(key);
        RegDeleteKeyA(HKEY_CURRENT_USER, testKey);
    }
    void setValue(const char* name, DWORD type, const void* data, std::size_t size) {
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data),
                       static_cast<DWORD>(size));
    }

    HKEY key = nullptr;
};

} // namespace

TEST_F(RegistryTest, ReadsTextOnlyFromStringValues) {
    std::string value = "unchanged";
    EXPECT_TRUE(getStringFromRegistry(HKEY_CURRENT_USER, testKey, "text", value));
    EXPECT_EQ(value, "C:\\Java\\jdk");
    value = "unchanged";
    EXPECT_TRUE(getStringFromRegistry64(HKEY_CURRENT_USER, testKey, "text", value));
    EXPECT_EQ(value, "C:\\Java\\jdk");
    for (const char* refused : {"expandable", "number", "big", "missing"}) {
        SCOPED_TRACE(refused);
        value = "unchanged";
        EXPECT_FALSE(getStringFromRegistry(HKEY_CURRENT_USER, testKey, refused, value));
        EXPECT_EQ(value, "unchanged");
    }
    EXPECT_FALSE(getStringFromRegistry(HKEY_CURRENT_USER, "Software\\NoSuchKey", "text", value));
}

TEST_F(RegistryTest, ReadsNumbersOnlyFromDwordValues) {
    DWORD value = 0;
    EXPECT_TRUE(getDwordFromRegistry(HKEY_CURRENT_USER, testKey, "number", value));
    EXPECT_EQ(value, 4711u);
    EXPECT_FALSE(getDwordFromRegistry(HKEY_CURRENT_USER, testKey, "text", value));
    EXPECT_FALSE(getDwordFromRegistry(HKEY_CURRENT_USER, "Software\\NoSuchKey", "number", value));
}

TEST(AnsiToUtf8, ConvertsFromTheAnsiCodePage) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "needs code page 1252, this process has " << GetACP();
    }
    char utf8[16] = {};
    EXPECT_EQ(ansiToUtf8("caf\xe9", utf8, sizeof utf8), 0);
    EXPECT_STREQ(utf8, "caf\xc3\xa9");
    char tooSmall[4] = {};
    EXPECT_EQ(ansiToUtf8("caf\xe9", tooSmall, sizeof tooSmall), -1);
}

// A process under WOW64 sees another processor than the machine has.
TEST(SystemQueries, Wow64WhenTheMachineIsWiderThanTheProcess) {
    SYSTEM_INFO own = {};
    SYSTEM_INFO native = {};
    GetSystemInfo(&own);
    GetNativeSystemInfo(&native);
    EXPECT_EQ(isWow64(), own.wProcessorArchitecture != native.wProcessorArchitecture);
}

// The test program has no manifest, so the system reports Windows 6.x and the token's setting is
// changed. Wine, which runs the tests, has no such setting: the failure is reported with the
// system's text and code, never silent.
TEST(SystemQueries, FileVirtualizationThatCannotBeTurnedOffIsReported) {
    ScopedTempDir dir;
    TraceCapture trace(dir);

    EXPECT_FALSE(disableFileVirtualization(GetCurrentProcess()));

    EXPECT_EQ(trace.lines(),
              std::vector<std::string>{"Failed to set token information. Invalid function. (1)"});
}

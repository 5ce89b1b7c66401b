/*
 * Reads registry values, turns off file virtualization for a process, detects WOW64 and converts
 * ANSI text to UTF-8. Both registry getters open the key with openRegistryKey and then read it
 * with queryRegistryValue; these helpers report their own failures, so the getters just return
 * false. The remaining functions stand alone and share no state.
 */
#include "support/System.h"

#include "support/Diagnostics.h"
#include "support/ScopedHandle.h"

#include <vector>

namespace {

constexpr DWORD registryTextBytes = 4096;
constexpr int wideBufferCharacters = 32768;

bool openRegistryKey(HKEY root, const char* keyName, REGSAM access, ScopedRegistryKey& key) {
    HKEY opened = nullptr;
    // Registry calls return their error code instead of setting the last error, so status itself
    // is handed to the report.
    LONG status = RegOpenKeyExA(root, keyName, 0, access, &opened);
    if (status != ERROR_SUCCESS) {
        reportSystemError(static_cast<unsigned long>(status), Dialog::none,
                          "RegOpenKeyEx() failed.");
        return false;
    }
    key.reset(opened);
    return true;
}

// Reads a value of exactly the expected type into data; size is the capacity of data.
bool queryRegistryValue(HKEY key, const char* valueName, DWORD expectedType, void* data,
                        DWORD size) {
    DWORD type = 0;
    LONG status = RegQueryValueExA(key, valueName, nullptr, &type, static_cast<BYTE*>(data), &size);
    if (status != ERROR_SUCCESS || type != expectedType) {
        reportSystemError(static_cast<unsigned long>(status), Dialog::none,
                          "RegQueryValueEx() failed.");
        return false;
    }
    return true;
}

} // namespace

bool getStringFromRegistry(HKEY root, const char* keyName, const char* valueName,
                           std::string& value, bool use64BitView) {
    traceMessage("getStringFromRegistry()\n\tkeyName: %s\n\tvalueName: %s", keyName, valueName);
    ScopedRegistryKey key;
    // The flag selects the 64-bit registry view even from a 32-bit process; 0 leaves the process
    // its default view.
    if (!openRegistryKey(root, keyName, KEY_READ | (use64BitView ? KEY_WOW64_64KEY : 0), key)) {
        return false;
    }
    // One byte more than the value may take, so the text always ends within the buffer.
    std::vector<char> text(registryTextBytes + 1);
    // The capacity passed is 4096, not the 4097 allocated, so the zero in the last byte survives.
    // A longer value fails instead of being cut.
    if (!queryRegistryValue(key.get(), valueName, REG_SZ, text.data(), registryTextBytes)) {
        return false;
    }
    traceMessage("%s: %s", valueName, text.data());
    value = text.data();
    return true;
}

bool getDwordFromRegistry(HKEY root, const char* keyName, const char* valueName, DWORD& value) {
    traceMessage("getDwordFromRegistry()\n\tkeyName: %s\n\tvalueName: %s", keyName, valueName);
    ScopedRegistryKey key;
    if (!openRegistryKey(root, keyName, KEY_READ, key)) {
        return false;
    }
    if (!queryRegistryValue(key.get(), valueName, REG_DWORD, &value, sizeof value)) {
        return false;
    }
    traceMessage("%s: %lu", valueName, value);
    return true;
}

bool disableFileVirtualization(HANDLE processHandle) {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    // Any other major version, or a failed version query, counts as success with the token left
    // untouched.
    if (!GetVersionExA(&version) || version.dwMajorVersion != 6) {
        return true;
    }
    HANDLE opened = nullptr;
    if (!OpenProcessToken(processHandle, TOKEN_ALL_ACCESS, &opened)) {
        reportFailure(SystemText::appended, Dialog::shown, "Failed to open process token.");
        return false;
    }
    ScopedKernelHandle token(opened);
    DWORD disabled = 0;
    // ERROR_INVALID_PARAMETER is accepted as success. GetLastError is read straight after the
    // failed call, before another call can overwrite it.
    if (!SetTokenInformation(token.get(), TokenVirtualizationEnabled, &disabled, sizeof disabled) &&
        GetLastError() != ERROR_INVALID_PARAMETER) {
        reportFailure(SystemText::appended, Dialog::shown, "Failed to set token information.");
        return false;
    }
    return true;
}

bool isWow64() {
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Looked up at run time; when the lookup gives null or the call fails, wow64 stays FALSE and
    // the answer is false.
    auto isWow64Process = kernel32Function<IsWow64ProcessFunction>("IsWow64Process");
    BOOL wow64 = FALSE;
    if (isWow64Process) {
        isWow64Process(GetCurrentProcess(), &wow64);
    }
    return wow64 != FALSE;
}

// Goes through UTF-16. The length -1 makes both conversions include the terminating NUL, so the
// text may take at most 32767 wide characters besides it, and destinationSize must leave room for
// it.
int ansiToUtf8(const char* source, char* destination, int destinationSize) {
    std::vector<wchar_t> wide(wideBufferCharacters);
    if (!MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, source, -1, wide.data(),
                             wideBufferCharacters)) {
        return -1;
    }
    if (!WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, destination, destinationSize, nullptr,
                             nullptr)) {
        return -1;
    }
    return 0;
}

// System helpers that belong to the launcher's support set although no launch step calls them.
#pragma once

#include "support/WinApi.h"

#include <string>

bool getStringFromRegistry(HKEY root, const char* keyName, const char* valueName,
                           std::string& value, bool use64BitView);
inline bool getStringFromRegistry(HKEY root, const char* keyName, const char* valueName,
                                  std::string& value) {
    return getStringFromRegistry(root, keyName, valueName, value, false);
}
inline bool getStringFromRegistry64(HKEY root, const char* keyName, const char* valueName,
                                    std::string& value) {
    return getStringFromRegistry(root, keyName, valueName, value, true);
}
bool getDwordFromRegistry(HKEY root, const char* keyName, const char* valueName, DWORD& value);

bool disableFileVirtualization(HANDLE processHandle);
bool isWow64();

// Converts text in the ANSI code page to UTF-8: 0 on success, -1 on failure.
int ansiToUtf8(const char* source, char* destination, int destinationSize);

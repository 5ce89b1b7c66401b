/*
 * Cuts at the last separator, so C:\shop\bin\my.shop.exe yields my.shop.exe, and that yields
 * my.shop.
 */
#include "launcher/InstallationPath.h"

std::string applicationNameOf(const std::string& fileName) {
    return fileName.substr(0, fileName.rfind('.'));
}

bool splitAtLastBackslash(const std::string& path, std::string& head, std::string& tail) {
    std::string::size_type slash = path.rfind('\\');
    if (slash == std::string::npos) {
        return false;
    }
    // Set before head, so head may be the same string as path.
    tail = path.substr(slash + 1);
    head = path.substr(0, slash);
    return true;
}

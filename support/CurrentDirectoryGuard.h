// Makes a directory current for the lifetime of the guard and puts the previous current
// directory back when the guard goes, on every way out of its scope.
#pragma once

#include <string>

class CurrentDirectoryGuard {
public:
    explicit CurrentDirectoryGuard(const char* target) { enterDirectory(target); }
    ~CurrentDirectoryGuard() { leaveDirectory(); }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    void enterDirectory(const char* target);
    void leaveDirectory();

    // Empty when there is nothing to put back.
    std::string saved;
};

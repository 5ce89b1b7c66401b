// Interim: no console handling yet; the launch goes on without a console.
#include "support/Console.h"

bool setupConsole(int&, char**, std::uint32_t& parentPid, const char*) {
    parentPid = 0;
    return true;
}

bool findParentProcessId(std::uint32_t&) {
    return false;
}

void useUtf8Console() {}

void writeToConsole(const char*) {}

bool hasConsoleWindow() {
    return false;
}

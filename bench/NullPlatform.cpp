// A platform library that returns at once, so that a measured launch is the launcher's own cost
// and nothing of the platform's.
#include "launcher/handoff/StartPlatform.h"

#include <type_traits>

extern "C" __declspec(dllexport) int startPlatform(int, char**, const char*) {
    return 0;
}
static_assert(std::is_same_v<decltype(&startPlatform), StartPlatformFunction>,
              "the entry point must match the launcher's declaration");

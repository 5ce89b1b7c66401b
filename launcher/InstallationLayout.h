// Installation discovery below the base directory: the platform folder and what the trace shows
// of the machine's text settings.
#pragma once

#include <string>

// Shows in the trace which code page narrow text is in; nothing depends on these values.
void traceCodePages();

// The first folder "BASE\platform*" that holds the platform library, as a path below baseDir;
// false (after a dialog) when there is none.
bool findPlatformFolder(const std::string& baseDir, std::string& platformCluster);

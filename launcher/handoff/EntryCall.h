// The call of the platform library's entry point, one file for each architecture.
#pragma once

#include "launcher/handoff/StartPlatform.h"

// Calls entry whatever its calling convention, and returns its result.
int callStartPlatform(StartPlatformFunction entry, int argc, char** argv, const char* helpText);

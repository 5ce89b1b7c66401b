// Where the launcher is installed, found from its own executable's path.
#pragma once

#include "support/WinApi.h"

#include <cstdint>

// The ANSI code page of a locale; 0 when the locale gives none.
std::uint32_t localeAnsiCodePage(LCID lcid);

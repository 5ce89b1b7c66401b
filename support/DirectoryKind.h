// The two directories a launch names for the platform, each given by a command-line option
// ("--userdir", "--cachedir") or a configuration key. No Windows dependency.
#pragma once

enum class DirectoryKind { user, cache };

// The floor of a launch: the least a program can do to hand an argument vector to the platform
// library. Built like the launcher (GUI subsystem, static, same resources), it loads the library
// by its full path and calls startPlatform with the vector read from a file.
//
//   floor.exe [--shell-folder] LIBRARY ARGUMENTS [IGNORED...]
//
// ARGUMENTS holds the vector as NUL-terminated texts, one after the other; the IGNORED
// arguments are there so that the runtime holds the same command line as a launcher given
// them. The floor keeps nothing but the vector: its texts in one block, its pointers in
// another, each of the exact size. With --shell-folder
// the floor first asks the shell for the roaming application-data folder, as the launcher must
// for its default user directory, so that loading the shell's libraries is in the floor too.
// The exit code is what startPlatform returned, or -1 when the file, the library or the shell
// cannot be used.
#include "launcher/handoff/StartPlatform.h"
#include "support/ScopedHandle.h"
#include "support/WinApi.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// In one block of the file's size, read once: no growth and no copy, the least a program holding
// the vector's texts must touch.
bool readWhole(const char* path, std::string& content) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        content.resize(static_cast<std::size_t>(size));
        read = std::fread(&content[0], 1, content.size(), file) == content.size();
    }
    std::fclose(file);
    return read;
}

// Pointers into content, which holds every argument with its terminator.
std::vector<char*> splitArguments(std::string& content) {
    std::vector<char*> arguments;
    arguments.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\0')) +
                      1);
    for (std::size_t start = 0; start < content.size(); start = content.find('\0', start) + 1) {
        arguments.push_back(&content[start]);
    }
    arguments.push_back(nullptr);
    return arguments;
}

// Loaded at run time, so that the plain floor imports nothing but kernel32 and msvcrt. The
// caller keeps the library loaded until the end, as the launcher's import does.
bool queryShellFolder(ScopedModule& shell) {
    using FolderPathFunction = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, char*);
    shell.reset(LoadLibraryA("shell32"));
    if (!shell.valid()) {
        return false;
    }
    auto folderPath = procAddress<FolderPathFunction>(shell.get(), "SHGetFolderPathA");
    char folder[MAX_PATH] = {};
    return folderPath &&
           SUCCEEDED(folderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder));
}

} // namespace

int main(int argc, char** argv) {
    bool shellFolder = argc >= 4 && std::strcmp(argv[1], "--shell-folder") == 0;
    if (shellFolder) {
        --argc;
        ++argv;
    }
    std::string content;
    // Every argument ends in a NUL, the last one too; anything else is not a vector file.
    if (argc < 3 || !readWhole(argv[2], content) || (!content.empty() && content.back() != '\0')) {
        return -1;
    }
    ScopedModule shell;
    if (shellFolder && !queryShellFolder(shell)) {
        return -1;
    }
    std::vector<char*> arguments = splitArguments(content);
    ScopedModule library(LoadLibraryA(argv[1]));
    if (!library.valid()) {
        return -1;
    }
    auto entry = procAddress<StartPlatformFunction>(library.get(), startPlatformExportName);
    if (!entry) {
        return -1;
    }
    return entry(static_cast<int>(arguments.size() - 1), arguments.data(), platformHelpText);
}

// The process entry of a test or benchmark program whose entry is wmain, where the toolchain has
// no wide entry of its own: the wide command line, split as the C runtime would split it.
#include <windows.h>

#include <shellapi.h>

int wmain(int argc, wchar_t** argv);

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return -1;
    }
    const int status = wmain(argc, argv);
    LocalFree(argv);
    return status;
}

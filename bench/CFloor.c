/* The floor of a launch without a C++ runtime: what floor.exe does, in C, so that what the C++
 * runtime itself leaves in the process (its heap blocks before main, its pools) shows beside
 * the launcher's figures. Built like the launcher, resources included.
 *
 *   c-floor.exe [--shell-folder] LIBRARY ARGUMENTS [IGNORED...]
 *
 * The same arguments and exit codes as floor.exe: the vector's texts in one block of the file's
 * size, its pointers in another of the exact size. */
#include "support/WinApi.h"

#include <shlobj.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int (*StartPlatform)(int argc, char** argv, const char* helpText);

/* The file in one block of its size, and that size; null when it cannot be read. */
static char* readWhole(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        return NULL;
    }
    char* content = NULL;
    long end = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    if (end >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        *size = (size_t)end;
        content = malloc(*size ? *size : 1);
        if (content && fread(content, 1, *size, file) != *size) {
            free(content);
            content = NULL;
        }
    }
    fclose(file);
    return content;
}

/* Pointers to each NUL-terminated text of content, then a null one. */
static char** splitArguments(char* content, size_t size, int* count) {
    int texts = 0;
    for (size_t i = 0; i < size; ++i) {
        texts += content[i] == '\0';
    }
    char** arguments = malloc(((size_t)texts + 1) * sizeof *arguments);
    if (!arguments) {
        return NULL;
    }
    int index = 0;
    for (size_t start = 0; start < size; start += strlen(content + start) + 1) {
        arguments[index++] = content + start;
    }
    arguments[index] = NULL;
    *count = index;
    return arguments;
}

/* Loaded at run time, as floor.exe does; the library stays loaded to the end. */
static int queryShellFolder(void) {
    typedef HRESULT(WINAPI * FolderPath)(HWND, int, HANDLE, DWORD, char*);
    HMODULE shell = LoadLibraryA("shell32");
    FolderPath folderPath =
        shell ? (FolderPath)(void (*)(void))GetProcAddress(shell, "SHGetFolderPathA") : NULL;
    char folder[MAX_PATH] = {0};
    return folderPath &&
           SUCCEEDED(folderPath(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, folder));
}

int main(int argc, char** argv) {
    int shellFolder = argc >= 4 && strcmp(argv[1], "--shell-folder") == 0;
    if (shellFolder) {
        --argc;
        ++argv;
    }
    size_t size = 0;
    char* content = argc >= 3 ? readWhole(argv[2], &size) : NULL;
    if (!content || (size != 0 && content[size - 1] != '\0')) {
        return -1;
    }
    if (shellFolder && !queryShellFolder()) {
        return -1;
    }
    int count = 0;
    char** arguments = splitArguments(content, size, &count);
    HMODULE library = arguments ? LoadLibraryA(argv[1]) : NULL;
    StartPlatform entry =
        library ? (StartPlatform)(void (*)(void))GetProcAddress(library, "startPlatform") : NULL;
    if (!entry) {
        return -1;
    }
    /* The help text is nothing to the figures. */
    return entry(count, arguments, "");
}

#include "support/ErrorOutput.h"

#include "support/WinApi.h"

void showError(const char* message) {
    MessageBoxA(nullptr, message, LAUNCHER_DIALOG_TITLE, MB_OK | MB_ICONERROR);
}

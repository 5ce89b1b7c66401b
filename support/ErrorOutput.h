// Where a report that the user must see goes: the launcher NAME.exe shows it in the "Error"
// dialog (ErrorOutput-gui.cpp); its console companion NAME.com, which runs in its caller's
// console with the standard handles the caller gave it, writes it to standard error
// (ErrorOutput-companion.cpp), so that no dialog holds an unattended script. Each executable
// links one of the two.
#pragma once

void showError(const char* message);

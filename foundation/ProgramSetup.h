#pragma once
// What both programs do first, once their application object exists.
#include <QString>

// Names the running application programName, with the version both programs
// share, and installs what every window of both programs answers to: Enter
// on a focused button presses it, and each window opens inside its screen
// (WindowPlacement.h). Both programs' start-up calls it before it makes any
// window (the backup program's Main, the settings program's
// StartSettingsProgram).
void SetUpProgram(const QString& programName);

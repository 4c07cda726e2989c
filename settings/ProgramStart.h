#pragma once
// The settings program's start: the shared start-up, then the main window.
#include "settings/frmConfigureCorvexPro.h"

#include <QStringList>

#include <memory>

// Names the program and sets up its windows as both programs do
// (SetUpProgram), then makes the main window and loads it with the command
// line of arguments (the program's own name first). Null when the load ended
// the program without showing the window (the agreement refused, /quick).
std::unique_ptr<frmConfigureCorvexPro> StartSettingsProgram(const QStringList& arguments);

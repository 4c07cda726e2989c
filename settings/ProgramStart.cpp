/*
 * Sets up the program under its name, then makes the main window and loads it from the command
 * line, giving null when loading ends the program.
 */
#include "settings/ProgramStart.h"

#include "foundation/ProgramSetup.h"
#include "settings/SettingsValues.h"

std::unique_ptr<frmConfigureCorvexPro> StartSettingsProgram(const QStringList& arguments) {
    SetUpProgram(QStringLiteral("vantor"));
    auto form = std::make_unique<frmConfigureCorvexPro>();
    if (!form->Form_Load(CommandLineText(arguments))) return nullptr;
    return form;
}

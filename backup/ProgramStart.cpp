/*
 * Starts the backup program: Initialise fills the program-wide settings from the settings file,
 * then Main either runs one backup without the start-up window and ends the program with the run's
 * exit status, or hands over to the start-up window. Initialise must succeed before anything reads
 * those values; when it fails it has already ended the program, so Main just returns.
 */
#include "backup/ProgramStart.h"

#include "backup/BackupRun.h"
#include "backup/BackupValues.h"
#include "backup/PlannerRecords.h"
#include "backup/frmProgress.h"
#include "backup/frmStartup.h"
#include "foundation/IniFile.h"
#include "foundation/Logging.h"
#include "foundation/ProgramPaths.h"
#include "foundation/ProgramSetup.h"
#include "foundation/SettingValue.h"
#include "foundation/SettingsKeys.h"
#include "foundation/ShellLauncher.h"
#include "platform/Pointer.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"

#include <QFileInfo>

// Only the first non-blank character counts, upper-cased: " yes", "True" and "1" give true, while
// "no" and "0" give false.
bool IsSilentSetting(const QString& value) {
    const QString first = value.trimmed().left(1).toUpper();
    return first == QLatin1String("Y") || first == QLatin1String("1") || first == QLatin1String("T");
}

void Main() {
    SetUpProgram(QStringLiteral("corvex"));
    if (!Initialise()) return;
    // The silent run shows only the busy pointer, runs the backup with the progress form's
    // parameters and ends the program with the status the run leaves.
    if (IsSilentSetting(ReadIni(IniFile, Section::General, Key::RunSilently))) {
        RunningSilently = true;
        WriteLog("Corvex running silently", 3);
        platform::SetPointer(platform::Pointer::ArrowHourglass);
        RunBackup(TheProgressForm()->backupParameters(), nullptr);
        platform::SetPointer(platform::Pointer::Default);
        platform::EndProgram(RunExitStatus());
        return;
    }
    RunningSilently = false;
    WriteLog("Corvex running normally", 3);
    // The program lives on in the start-up window, which ends it.
    auto* startup = new frmStartup;
    if (startup->Form_Load()) startup->show();
}

bool Initialise() {
    // IniFile is set first: the refusal check, the existence test and every read below use it.
    IniFile = SettingsFilePath();
    // Run as root, settings reached through another user's link are hers to
    // choose: nothing is read from them, and the program ends with the error.
    if (SettingsFileRefused(IniFile)) {
        ++RunErrors;
        platform::EndProgram(RunExitStatus());
        return false;
    }
    if (!QFileInfo(IniFile).isFile()) {
        WriteLog("Initialising : Cant find ini file '" + IniFile + "'", 0);
        LaunchFile(SettingsProgramPath(), false, QString());
        platform::EndProgram();
        return false;
    }
    ExcludedPathListFile = ReadIni(IniFile, Section::General, Key::ExcludedPathList);
    if (ExcludedPathListFile.isEmpty()) ExcludedPathListFile = platform::ProgramFolder() + "/ExcludedPaths.txt";
    PathListFile = ReadIni(IniFile, Section::General, Key::PathList);
    if (PathListFile.isEmpty()) PathListFile = platform::ProgramFolder() + "/MyPaths.txt";
    BackupTo = ReadIni(IniFile, Section::General, Key::BackupTo);
    KeepPaths = NumericValue16(ReadIni(IniFile, Section::General, Key::KeepPaths));
    BackupType = NumericValue16(ReadIni(IniFile, Section::General, Key::BackupType));
    QString plandelSettings;
    LoadPlandelSettings(plandelSettings);
    return true;
}

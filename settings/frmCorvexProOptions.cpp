/*
 * A modal Qt dialog that edits the backup program's settings in three steps: how it runs, what
 * kind of backup it makes and where, and which folders it includes and excludes. The constructor
 * builds the widgets and layouts, connects each button to its handler, and then calls Form_Load,
 * which fills every control from the INI file and the two path-list files. The browse handlers put
 * the box's text into SelectedFolder before running frmBrowseFolders and read it back afterwards.
 * OK checks the inputs, saves every value through writeSettings in one write, and closes the
 * dialog only when that write succeeds.
 */
#include "settings/frmCorvexProOptions.h"

#include "foundation/BackupTypeTexts.h"
#include "foundation/ElidedText.h"
#include "foundation/IniFile.h"
#include "foundation/ListFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProgramValues.h"
#include "foundation/SettingValue.h"
#include "foundation/SettingsKeys.h"
#include "foundation/ShellLauncher.h"
#include "foundation/ShownHook.h"
#include "foundation/WindowLayout.h"
#include "foundation/frmBrowseFolders.h"
#include "foundation/frmSetupPathList.h"
#include "platform/Dialogs.h"
#include "platform/SystemInfo.h"
#include "settings/SettingsValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds a flat, one-column list for folder paths. Its least height is seven text lines, so a
// 16-pixel font gives 7 × 16 = 112 pixels.
QTreeWidget* folderListView(QWidget* parent, const char* name) {
    auto* view = new QTreeWidget(parent);
    view->setObjectName(QLatin1String(name));
    view->setColumnCount(1);
    view->setHeaderLabels({QStringLiteral("Path to Backup")});
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setMinimumHeight(view->fontMetrics().height() * 7);
    // The rows are folders to show, not choices to tick.
    SetListViewCheckBoxes(view, false);
    ElideRowsInTheMiddle(view);
    return view;
}

// The width is fixed at the width of the "..." text plus 24 pixels, so 12 pixels of text gives a
// 36-pixel button whatever the layout offers.
QPushButton* browseButton(QWidget* parent, const char* name, const QString& tip) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    return b;
}

// The slash is added only when it is missing, so pressing OK again does not pile up slashes. An
// empty box becomes "/".
void appendSlash(QLineEdit* box) {
    if (!box->text().endsWith(u'/')) box->setText(box->text() + u'/');
}

}  // namespace

// The value is trimmed and upper-cased before the test, so "1", "true", " yes" and "Y" tick the
// box. "0", "on" and an empty value clear it, because setChecked(false) is called as well.
void ReadIniCheckBox(const QString& section, const QString& key, QCheckBox* box) {
    const QString v = ReadIni(IniFile, section, key).trimmed().toUpper();
    box->setChecked(v == QLatin1String("1") || v.startsWith(u'T') || v.startsWith(u'Y'));
}

// Form_Load runs last, after every connection is made. Setting chkLogUsage from the INI file
// therefore already fires its toggled handler.
frmCorvexProOptions::frmCorvexProOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCorvexProOptions"));
    setWindowTitle(QStringLiteral("Options for Corvex Pro"));
    setModal(true);

    // Step 1: how the backup program runs.
    Frame3 = new QGroupBox(QStringLiteral("Step 1.   How do you want Corvex Pro to run "), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    chkRunSilent = new QCheckBox(QStringLiteral("Run Corvex Pro in Silent Mode (run 'vantor.exe' to turn on again)"));
    chkRunSilent->setObjectName(QStringLiteral("chkRunSilent"));
    chkLogUsage =
        new QCheckBox(QStringLiteral("Record list of files modified to the Plandel, in the following directory"));
    chkLogUsage->setObjectName(QStringLiteral("chkLogUsage"));
    txtDataPath = new QLineEdit;
    txtDataPath->setObjectName(QStringLiteral("txtDataPath"));
    cmdBrowsePlandelDir =
        browseButton(Frame3, "cmdBrowsePlandelDir", QStringLiteral("Browse for Folder to store plandel records"));
    auto* dataRow = new QHBoxLayout;
    dataRow->addSpacing(24);
    dataRow->addWidget(txtDataPath, 1);
    dataRow->addWidget(cmdBrowsePlandelDir);
    auto* step1 = new QVBoxLayout(Frame3);
    step1->addWidget(chkRunSilent);
    step1->addWidget(chkLogUsage);
    step1->addLayout(dataRow);

    // Step 2: what kind of backup.
    Frame2 = new QGroupBox(QStringLiteral("Step 2.  What type of Backup do you want"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    chkReplicatePaths = new QCheckBox(QStringLiteral("Keep files in original subdirectories"));
    chkReplicatePaths->setObjectName(QStringLiteral("chkReplicatePaths"));
    Label2[0] = new QLabel(QStringLiteral("Type of Backup is:"));
    Label2[0]->setObjectName(QStringLiteral("Label2_0"));
    Label2[1] = new QLabel(QStringLiteral("Base Backup directory is:"));
    Label2[1]->setObjectName(QStringLiteral("Label2_1"));
    // Each type reads whole in the open list, and as the tool tip where the
    // closed box cuts it.
    cmbDestType = new WholeTextComboBox;
    cmbDestType->setObjectName(QStringLiteral("cmbDestType"));
    // The longest type must not set the dialog's least width: at large fonts
    // the dialog still fits a screen 800 pixels wide.
    cmbDestType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // This sets the combo's least width at 20 characters, however long the type texts are.
    cmbDestType->setMinimumContentsLength(20);
    // Form_Load always replaces this text with the stored destination or the home-folder default.
    txtDestDir = new QLineEdit(QStringLiteral("C:\\backup\\"));
    txtDestDir->setObjectName(QStringLiteral("txtDestDir"));
    cmdBrowseDestDir = browseButton(Frame2, "cmdBrowseDestDir", QStringLiteral("Browse for folder to backup files to"));
    auto* step2 = new QGridLayout(Frame2);
    step2->addWidget(chkReplicatePaths, 0, 0, 1, 3);
    step2->addWidget(Label2[0], 1, 0);
    step2->addWidget(cmbDestType, 1, 1, 1, 2);
    step2->addWidget(Label2[1], 2, 0);
    step2->addWidget(txtDestDir, 2, 1);
    step2->addWidget(cmdBrowseDestDir, 2, 2);
    step2->setColumnStretch(1, 1);

    // Step 3: which folders.
    Frame1 = new QGroupBox(QStringLiteral("Step 3.   What Files do you want to Backup"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cmdAutoscan = new QPushButton(QStringLiteral("Autoscan"));
    cmdAutoscan->setObjectName(QStringLiteral("cmdAutoscan"));
    cmdAutoscan->setToolTip(
        QStringLiteral("NEW - automatically gets a list ofall folders where you save documents to"));
    cmdEditPathList = new QPushButton(QStringLiteral("Backup all modified Files from the folders"));
    cmdEditPathList->setObjectName(QStringLiteral("cmdEditPathList"));
    cmdEditPathList->setToolTip(QStringLiteral("Edit PathList"));
    lstPath = folderListView(Frame1, "lstPath");
    cmdEditExcludedDirs = new QPushButton(QStringLiteral("but, Exclude directories containing"));
    cmdEditExcludedDirs->setObjectName(QStringLiteral("cmdEditExcludedDirs"));
    cmdEditExcludedDirs->setToolTip(QStringLiteral("Edit PathList"));
    lvExclude = folderListView(Frame1, "lvExclude");
    auto* step3 = new QGridLayout(Frame1);
    step3->addWidget(cmdAutoscan, 0, 0, Qt::AlignLeft);
    step3->addWidget(cmdEditPathList, 1, 0);
    step3->addWidget(cmdEditExcludedDirs, 1, 1);
    step3->addWidget(lstPath, 2, 0);
    step3->addWidget(lvExclude, 2, 1);
    step3->setColumnStretch(0, 3);
    step3->setColumnStretch(1, 2);
    step3->setRowStretch(2, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame3);
    layout->addWidget(Frame2);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttons);
    // The dialog opens at its size hint, but never smaller than 640 × 600.
    resize(sizeHint().expandedTo(QSize(640, 600)));
    // Tab moves through the three steps from top to bottom, then through the two lists, then
    // through the button row.
    SetTabOrder({chkRunSilent, chkLogUsage, txtDataPath, cmdBrowsePlandelDir, chkReplicatePaths, cmbDestType,
                 txtDestDir, cmdBrowseDestDir, cmdAutoscan, cmdEditPathList, cmdEditExcludedDirs, lstPath, lvExclude,
                 cmdHelp, cmdOK, cmdCancel});

    // toggled fires only when the tick actually changes. Form_Load sets the visibility itself as
    // well, so a stored value that matches the default still shows correctly.
    connect(chkLogUsage, &QCheckBox::toggled, this, [this] { chkLogUsage_Click(); });
    connect(cmdBrowseDestDir, &QPushButton::clicked, this, &frmCorvexProOptions::cmdBrowseDestDir_Click);
    connect(cmdBrowsePlandelDir, &QPushButton::clicked, this, &frmCorvexProOptions::cmdBrowsePlandelDir_Click);
    connect(cmdEditPathList, &QPushButton::clicked, this, &frmCorvexProOptions::cmdEditPathList_Click);
    connect(cmdEditExcludedDirs, &QPushButton::clicked, this, &frmCorvexProOptions::cmdEditExcludedDirs_Click);
    connect(cmdAutoscan, &QPushButton::clicked, this, &frmCorvexProOptions::cmdAutoscan_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmCorvexProOptions::cmdHelp_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmCorvexProOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCorvexProOptions::cmdCancel_Click);

    Form_Load();
}

// Fills the type combo before reading the stored type, so the index check below compares against
// the real item count.
void frmCorvexProOptions::Form_Load() {
    const QString folder = platform::ProgramFolder();
    cmbDestType->clear();
    // An item's position in the list is the number stored under BackupType and written back by
    // writeSettings.
    cmbDestType->addItems(BackupTypeTexts());

    // Names that are already set are kept. Only empty names get the default files in the program
    // folder.
    if (ExcludedPathListFile.isEmpty()) ExcludedPathListFile = folder + "/ExcludedPaths.txt";
    if (PathListFile.isEmpty()) PathListFile = folder + "/MyPaths.txt";

    ReadIniCheckBox(Section::General, Key::KeepPaths, chkReplicatePaths);
    LoadFileToListBox(lstPath, PathListFile, 0);
    LoadFileToListBox(lvExclude, ExcludedPathListFile, 0);

    const QString destination = ReadIni(IniFile, Section::General, Key::BackupTo);
    // When no destination is stored, the default is the "backup" folder in the home folder.
    txtDestDir->setText(destination.isEmpty() ? platform::HomeFolder() + "/backup" : destination);

    // A stored number outside the eight types selects the first.
    const double type = NumericValue(ReadIni(IniFile, Section::General, Key::BackupType));
    // The stored number is cut to a whole number, so with eight items 3.7 selects item 3, while -1
    // and 8 both fall outside the range and select item 0.
    cmbDestType->setCurrentIndex(type >= 0 && type < cmbDestType->count() ? int(type) : 0);

    ReadIniCheckBox(Section::General, Key::RecordToPlandel, chkLogUsage);
    ReadIniCheckBox(Section::General, Key::RunSilently, chkRunSilent);

    // The folder box and its browse button are both shown only while recording is ticked.
    const bool recording = chkLogUsage->isChecked();
    txtDataPath->setVisible(recording);
    cmdBrowsePlandelDir->setVisible(recording);

    // Read under the section's lower-case name, which matches "Plandel".
    const QString dataPath = ReadIni(IniFile, "plandel", Key::DataPath);
    // When no data path is stored, the program folder is used.
    txtDataPath->setText(dataPath.isEmpty() ? folder : dataPath);
}

void frmCorvexProOptions::chkLogUsage_Click() {
    // Only the folder box follows the tick; its browse button keeps what the
    // load gave it.
    txtDataPath->setVisible(chkLogUsage->isChecked());
}

void frmCorvexProOptions::cmdBrowseDestDir_Click() {
    SelectedFolder = txtDestDir->text();
    frmBrowseFolders picker(this);
    picker.exec();
    // If SelectedFolder is empty after the picker closes, the box keeps its text.
    if (!SelectedFolder.isEmpty()) txtDestDir->setText(SelectedFolder);
}

void frmCorvexProOptions::cmdBrowsePlandelDir_Click() {
    SelectedFolder = txtDataPath->text();
    frmBrowseFolders picker(this);
    picker.exec();
    if (!SelectedFolder.isEmpty()) txtDataPath->setText(SelectedFolder);
}

void frmCorvexProOptions::cmdEditPathList_Click() {
    // The list view, its backing file and the key name all go to EditPathList together.
    EditPathList(this, lstPath, PathListFile, QString::fromLatin1(Key::PathList));
}

void frmCorvexProOptions::cmdEditExcludedDirs_Click() {
    EditPathList(this, lvExclude, ExcludedPathListFile, QString::fromLatin1(Key::ExcludedPathList));
}

void frmCorvexProOptions::cmdAutoscan_Click() {
    const platform::Answer answer = platform::MsgBox(
        QStringLiteral("This will scan all your hard drives to determine a list of folders to backup. Do you want to "
                       "continue?"),
        platform::Buttons::YesNo, platform::Icon::None, QStringLiteral("Scan Hard Drives for document folders?"));
    if (answer == platform::Answer::Yes) platform::MsgBox(QStringLiteral("Autoscanning...  not yet configured..."));
}

void frmCorvexProOptions::cmdHelp_Click() { LaunchFile(platform::ProgramFolder() + "/corvex.html", false, QString()); }

void frmCorvexProOptions::cmdCancel_Click() { reject(); }

// The checks run in a fixed order before anything is written. A blank recording folder is filled
// with the program folder and does not stop the save. An empty path list, a refused destination or
// a failed write each keeps the dialog open.
void frmCorvexProOptions::cmdOK_Click() {
    if (txtDataPath->text().isEmpty() && chkLogUsage->isChecked()) {
        platform::MsgBox(QStringLiteral("Using the default directory to log usage"), platform::Buttons::OK,
                         platform::Icon::Information, QStringLiteral("Using Default Plandel Path"));
        txtDataPath->setText(platform::ProgramFolder());
    }
    // This counts the rows currently shown, whether they were loaded by Form_Load or changed
    // through EditPathList.
    if (lstPath->topLevelItemCount() == 0) {
        platform::MsgBox(QStringLiteral("There are no directories selected to backup"), platform::Buttons::OK,
                         platform::Icon::Information, QStringLiteral("Need to choose a list of Paths to Backup"));
        return;
    }
    // Blanks alone name no folder: written with its slash they would read as
    // "/", where no backup run starts; nor does one from a relative path.
    if (const QString reason = MissingDestinationReason(txtDestDir->text()); !reason.isEmpty()) {
        platform::MsgBox(reason, platform::Buttons::OK, platform::Icon::Information,
                         QStringLiteral("Need to choose a destination directory"));
        return;
    }
    if (!writeSettings()) {
        // Saying nothing would let the user believe the settings were kept.
        platform::MsgBox("The settings could not be written to '" + IniFile +
                             "'.\r\nCheck that its folder can be written to, then press OK again.",
                         platform::Buttons::OK, platform::Icon::Critical, windowTitle());
        return;
    }
    accept();
}

// Collects every setting into one list before the single write. The boxes get their trailing slash
// here, even if the write then fails.
bool frmCorvexProOptions::writeSettings() {
    using namespace Key;
    const QString general = QString::fromLatin1(Section::General);
    const QString one = QStringLiteral("1");
    const QString zero = QStringLiteral("0");
    std::vector<platform::ProfileEntry> values{
        {general, Title, QStringLiteral("CorvexPro")},
        {general, RunSilently, chkRunSilent->isChecked() ? one : zero},
        {general, KeepPaths, chkReplicatePaths->isChecked() ? one : zero},
    };
    appendSlash(txtDataPath);
    // When recording is off, only RecordToPlandel is written as 0, and any stored DataPath is left
    // as it was.
    if (chkLogUsage->isChecked()) {
        values.push_back({general, RecordToPlandel, one});
        values.push_back({QString::fromLatin1(Section::Plandel), DataPath, txtDataPath->text()});
    } else {
        values.push_back({general, RecordToPlandel, zero});
    }
    // For example, "/home/anna/backup" is saved as "/home/anna/backup/".
    appendSlash(txtDestDir);
    values.push_back({general, BackupTo, txtDestDir->text()});
    // The type is saved as the combo's position, so the third item is stored as "2", which
    // Form_Load selects again.
    values.push_back({general, BackupType, QString::number(cmbDestType->currentIndex())});
    // One save: a full disk leaves the settings as they were, never half of them.
    return WriteIniValues(IniFile, values);
}

// The base class handles the show first. The hook is then scheduled each time the dialog is shown,
// with m_hookRun passed along.
void frmCorvexProOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShownHook<frmCorvexProOptions>::Schedule(*this, m_hookRun);
}

// Set is called on the ShownHook type rather than on this dialog object.
void frmCorvexProOptions::SetShownHook(std::function<void(frmCorvexProOptions&)> hook) {
    ShownHook<frmCorvexProOptions>::Set(std::move(hook));
}

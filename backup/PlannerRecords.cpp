#include "backup/PlannerRecords.h"

#include "backup/BackupValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/IniFile.h"
#include "foundation/Logging.h"
#include "foundation/NumberText.h"
#include "foundation/PathHelpers.h"
#include "foundation/SettingValue.h"
#include "foundation/SettingsKeys.h"
#include "platform/ByteText.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileStatus.h"
#include "platform/HeldDataFile.h"
#include "platform/SystemInfo.h"
#include "platform/TrustedLinks.h"

#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <map>

QString PlandelDataPath;
QString CurrentDataFile;

namespace {

QString programFolderSlash() { return platform::ProgramFolder() + '/'; }

// What a run knows of one data file's lines: the lines, and indexes of their
// fields and IDs, kept up to date as records are appended. Each record then
// costs the same however long the month's file is.
struct RecordIndex {
    char lastByte = '\n';  // '\n' also for an empty file
    QStringList lines;
    // Every field that stands between two separators, by the hash of its
    // text, with the lines it stands in.
    QMultiHash<size_t, int> fields;
    // The first nine characters of each line's ID (the part before its first
    // separator) with the day's highest sequence and the first ID that has it.
    struct Greatest {
        qint64 sequence = -1;
        QString id;
    };
    QHash<QString, Greatest> greatest;

    void addLine(const QString& line) {
        const int number = int(lines.size());
        lines.append(line);
        const QChar sep(31);
        qsizetype open = line.indexOf(sep);
        const QString id = open < 0 ? line : line.left(open);
        if (id.size() >= 9) {
            Greatest& g = greatest[id.left(9)];
            const qint64 sequence = qint64(NumericValue(id.mid(9)));
            if (sequence > g.sequence) g = {sequence, id};
        }
        while (open >= 0) {
            const qsizetype close = line.indexOf(sep, open + 1);
            if (close < 0) break;
            fields.insert(qHash(QStringView(line).sliced(open + 1, close - open - 1)), number);
            open = close;
        }
    }

    static RecordIndex of(const QByteArray& data) {
        RecordIndex index;
        for (QByteArray line : data.split('\n')) {
            if (line.endsWith('\r')) line.chop(1);
            index.addLine(platform::TextFromBytes(line));
        }
        // A final line end leaves one empty piece behind it that is not a line.
        if (data.endsWith('\n')) index.lines.removeLast();
        if (!data.isEmpty()) index.lastByte = data.back();
        return index;
    }
};

// A month file as a run holds it: open from the first record to the end of
// the run, with the index of its lines as of its stamp. The file's size and
// time tell when another program has added lines meanwhile; it is then read
// again.
struct MonthFile {
    platform::HeldDataFile file;
    platform::FileStamp known;  // the stamp the index stands for
    bool indexed = false;
    RecordIndex index;
    QString failure;  // why it could not be opened in this run
    bool writeFailureCounted = false;
    quint64 lastUse = 0;
};

// At most this many month files are held open at once; the one used longest
// ago is closed for another (a run of many months' files).
constexpr size_t kHeldMonthFiles = 12;

// The planner's side of a run: its data folder held open, the month files in
// it held open (one for each month file), and the failures the run has
// logged and counted already, which every later record meets again.
struct PlannerRun {
    QString folderPath;  // the path the folder is held for
    platform::HeldFolder folder;
    std::map<QString, MonthFile> files;  // by path
    quint64 uses = 0;
    QSet<QString> counted;
};

PlannerRun& plannerRun() {
    static PlannerRun run;
    return run;
}

// Counts a failure of the planner's files as an error of the run, once in a
// run: true the first time.
bool countOnce(const QString& failure) {
    if (plannerRun().counted.contains(failure)) return false;
    plannerRun().counted.insert(failure);
    ++RunErrors;
    return true;
}

// Logs line at level 0 and counts it, once in a run; true the first time.
bool reportOnce(const QString& line) {
    if (!countOnce(line)) return false;
    WriteLog(line, 0);
    return true;
}

QString cannotBeUsed(const QString& what, const QString& path, const QString& why) {
    return "The planner " + what + " '" + path + "' cannot be used - " + why + " - no planner records are written";
}

// The data folder held for path. Without recheck a folder held for that very
// path is taken as it is: the run writes into the folder it opened, whatever
// the path leads to now. With recheck (each settings load) it is kept only
// when path, opened again under the link rule, still leads to it. Otherwise
// path is opened afresh. Null, with why, when it cannot be opened; a refusal
// of the link rule is logged and counted once in a run.
platform::HeldFolder* dataFolder(const QString& path, bool recheck, QString* why) {
    PlannerRun& run = plannerRun();
    if (run.folder.isOpen() && run.folderPath == path && !recheck) return &run.folder;
    if (run.folder.isOpen() && run.folder.isAt(path)) {
        run.folderPath = path;
        return &run.folder;
    }
    run.files.clear();
    run.folderPath.clear();
    if (!run.folder.open(path, why)) {
        if (run.folder.refused()) reportOnce(cannotBeUsed(QStringLiteral("data folder"), path, *why));
        return nullptr;
    }
    run.folderPath = path;
    return &run.folder;
}

// True when a run as root may not use the data folder: a link on its path
// that root does not own (platform/TrustedLinks.h) would let its owner point
// root's records at any folder. Logged at level 0 and counted as an error
// once in a run; nothing is then written for the planner, and nobody is
// asked for another folder, which a silent run would wait for. A folder that
// cannot be opened for another reason is left to the folder check.
bool dataFolderRefused(const QString& folder) {
    QString why;
    return !folder.isEmpty() && !dataFolder(folder, true, &why) && plannerRun().folder.refused();
}

// The same for the settings file that names the data folder.
bool settingsRefused(const QString& settingsFile) {
    QString why;
    if (settingsFile.isEmpty() || !platform::RefusedPath(settingsFile, &why)) return false;
    reportOnce(cannotBeUsed(QStringLiteral("settings file"), settingsFile, why));
    return true;
}

// The data file of the date's month.
QString monthFileName(const QDate& date) {
    return PlandelDataPath + "D" + date.toString(QStringLiteral("yyyyMM")) + ".dat";
}

// True when path names a file directly in the data folder.
bool inDataFolder(const QString& path) {
    return !PlandelDataPath.isEmpty() && path.size() > PlandelDataPath.size() && path.startsWith(PlandelDataPath) &&
           path.indexOf('/', PlandelDataPath.size()) < 0;
}

// Reads the month file again when it is not indexed or has changed since.
bool broughtUpToDate(MonthFile& month, const platform::FileStamp& now, QString* why) {
    if (month.indexed && now == month.known) return true;
    QByteArray data;
    if (!month.file.readAll(data, why)) return false;
    month.index = RecordIndex::of(data);
    month.known = now;
    month.indexed = true;
    return true;
}

// The month file at path, in the data folder, as the run holds it: opened once
// (made when create says so and it is missing), then checked with one status
// call relative to the held folder at each use: opened again when its name
// holds another file now (Plandel saved it anew, it was deleted, a link was
// put there), read again when it has grown. Null, with why, when it cannot
// be used. Opening a month file for a record (create) that fails is logged
// at level 0 and counted once in a run: a link or special file in its place
// without a box (the link rule refuses another user's link, and no answer
// mends either), any other failure with the box that asks to free the file.
MonthFile* monthFile(const QString& path, bool create, QString* why) {
    PlannerRun& run = plannerRun();
    // The box that asks to free the file, shown once in a run.
    const auto cannotOpen = [&] {
        if (!countOnce("open " + path)) return;
        WriteLog("ErrGetPlandelFileNameForDate: Cant open " + path, 0);
        platform::MsgBox("Cant open the file " + path + "\r\nMake sure another program is not using it",
                         platform::Buttons::OK, platform::Icon::Critical, QStringLiteral("Problem creating datafile"));
    };
    platform::HeldFolder* folder = dataFolder(PlandelDataPath, false, why);
    if (!folder) {
        // A refused folder is logged and counted already.
        if (create && !run.folder.refused()) cannotOpen();
        return nullptr;
    }
    if (auto it = run.files.find(path); it != run.files.end()) {
        MonthFile& month = it->second;
        if (!month.file.isOpen()) {
            *why = month.failure;
            return nullptr;
        }
        platform::FileStamp now;
        if (month.file.stillNamed(*folder, now) && broughtUpToDate(month, now, why)) {
            month.lastUse = ++run.uses;
            return &month;
        }
        run.files.erase(it);
    }
    if (run.files.size() >= kHeldMonthFiles) {
        auto oldest = run.files.begin();
        for (auto it = run.files.begin(); it != run.files.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        run.files.erase(oldest);
    }
    MonthFile& month = run.files[path];
    month.lastUse = ++run.uses;
    platform::FileStamp now;
    if (month.file.open(*folder, path, create, QByteArrayLiteral("\r\n"), why) && month.file.stamp(now) &&
        broughtUpToDate(month, now, why))
        return &month;
    const platform::HeldDataFile::Failure failure = month.file.failure();
    month.file.close();
    month.failure = *why;
    if (!create) {
        run.files.erase(path);
        return nullptr;
    }
    if (failure == platform::HeldDataFile::Failure::Link || failure == platform::HeldDataFile::Failure::NotRegular) {
        reportOnce("The planner month file '" + path + "' cannot be used - " + *why +
                   " - none of its records are written");
    } else {
        cannotOpen();
    }
    return nullptr;
}

// The lines of a data file as one who asks about it knows them: the month
// file the run holds when it is one of the data folder's, else read afresh.
bool indexOf(const QString& path, RecordIndex& copy, const RecordIndex*& index) {
    QString why;
    if (inDataFolder(path)) {
        const MonthFile* month = monthFile(path, false, &why);
        if (month) index = &month->index;
        return month != nullptr;
    }
    QByteArray data;
    if (platform::ReadTrustedFile(path, data, nullptr) != platform::TrustedRead::Read) return false;
    copy = RecordIndex::of(data);
    index = &copy;
    return true;
}

// Appends a record line to the month file, first closing a last line that
// lacks its line end (saved by an editor, say), which the record would
// otherwise join. False, with why, when the append failed.
bool appendRecordLine(MonthFile& month, const QString& line, QString* why) {
    const QString lead = month.index.lastByte != '\n' ? QStringLiteral("\r\n") : QString();
    const QByteArray bytes = platform::BytesFromText(lead + line) + "\r\n";
    if (!month.file.append(bytes, month.known.size, why)) {
        month.indexed = false;
        return false;
    }
    platform::FileStamp now;
    // A last line ending in a bare CR reads differently once closed, and
    // another program may have appended at the same moment: read again.
    if (!month.file.stamp(now) || month.index.lastByte == '\r' || now.size != month.known.size + bytes.size()) {
        month.indexed = false;
        return true;
    }
    month.index.addLine(line);
    month.index.lastByte = '\n';
    month.known = now;
    return true;
}

// A field value must not break the line apart: line ends and separators become blanks.
QString fieldText(const QString& value) {
    QString text = value;
    for (QChar& c : text)
        if (c == QChar(31) || c == '\r' || c == '\n') c = ' ';
    return text;
}

// True when the lines hold a record of this date, time and text.
bool recordExists(const RecordIndex& file, const QString& date, const QString& time, const QString& text) {
    const QString sep = PlandelSeparator();
    const QString dateField = sep + date + sep;
    const QString timeField = sep + time + sep;
    const QString fieldOfText = fieldText(text);
    const QString textField = sep + fieldOfText + sep;
    auto matches = [&](const QString& line) {
        return !line.trimmed().isEmpty() && line.indexOf(dateField, 4) >= 0 && line.indexOf(timeField, 8) >= 0 &&
               line.indexOf(textField, 11) >= 0;
    };
    // The text stands between two separators of any line that matches: only
    // the lines holding it as a field need the full test.
    const auto [first, last] = file.fields.equal_range(qHash(QStringView(fieldOfText)));
    for (auto it = first; it != last; ++it)
        if (matches(file.lines[*it])) return true;
    return false;
}

// The next record ID of date in dataFile, whose lines these are.
QString uniqueId(const RecordIndex& file, const QString& dataFile, const QDate& date, const QString& separator) {
    const QStringList& lines = file.lines;
    // An empty file reads as one whose first line is empty.
    const QString firstLine = lines.isEmpty() ? QString() : lines.first().trimmed();
    QString prefix;
    if (firstLine.isEmpty())
        prefix = GetFileNameFromPath(dataFile).left(1);
    else if (firstLine.startsWith(QLatin1String("ID")))
        prefix = QStringLiteral("C");
    else
        prefix = firstLine.left(1);
    const QString dayText = date.toString(QStringLiteral("yyyyMMdd"));
    const QString key = prefix + dayText;

    // The day's highest sequence; it may have grown past four digits.
    QString greatest;
    if (separator == PlandelSeparator() && key.size() == 9) {
        greatest = file.greatest.value(key).id;
    } else {
        qint64 greatestSequence = -1;
        for (const QString& line : lines) {
            const qsizetype end = line.indexOf(separator);
            const QString id = separator.isEmpty() || end < 0 ? line : line.left(end);
            if (!id.startsWith(key)) continue;
            const qint64 sequence = qint64(NumericValue(id.mid(key.size())));
            if (sequence > greatestSequence) {
                greatestSequence = sequence;
                greatest = id;
            }
        }
    }
    if (greatest.isEmpty()) return key + "0001";
    WriteLog(QStringLiteral("GetUniqueID : old ID = "), 3);
    return createNextID(date, greatest);
}

// The path may hold characters no folder name can hold: such a folder cannot be checked.
bool usableFolderText(const QString& folder) { return !folder.contains(QChar(0)); }

const QString kFolderPrompt = QStringLiteral(
    "Enter the path of any existing Plandel files from Tamsel Software - if you havent used this program before "
    "click OK to use the applications current directory");

}  // namespace

const QString& PlandelRecord::field(int n) const {
    static const QString none;
    switch (n) {
    case 0: return Id;
    case 1: return EventDate;
    case 2: return Action;
    case 3: return EventTime;
    case 4: return Text;
    case 5: return Reserved5;
    case 6: return Kind;
    case 7: return Reserved7;
    case 8: return FilePath;
    default: return (n >= 9 && n <= 14) ? Reserved[n - 9] : none;
    }
}

QString PlandelSeparator() { return QString(QChar(31)); }

void LoadPlandelSettings(QString& settingsFile) {
    if (settingsFile.isEmpty()) settingsFile = IniFile;
    CurrentDataFile.clear();
    // Settings that cannot be read name no folder, and asking for one would hold up the run.
    if (settingsRefused(settingsFile)) return;
    PlandelDataPath = ReadIni(settingsFile, Section::Plandel, Key::DataPath);
    if (dataFolderRefused(PlandelDataPath)) return;
    CheckPlandelDataPath(PlandelDataPath);
    if (PlandelDataPath.isEmpty()) PlandelDataPath = platform::ProgramFolder();
    if (!PlandelDataPath.endsWith('/')) PlandelDataPath += '/';
    // Another folder found or given meanwhile is held to the same rule. The
    // folder stays open for the run: its month files are reached from it.
    if (dataFolderRefused(PlandelDataPath)) return;
    // A month file that could not be opened is tried again at each load.
    std::erase_if(plannerRun().files, [](const auto& entry) { return !entry.second.file.isOpen(); });
    CurrentDataFile = GetPlandelFileNameForDate(platform::Now().date());
}

void CheckPlandelDataPath(QString& folder) {
    if (usableFolderText(folder)) {
        if (CanWriteToFolder(folder)) return;
        QString answer = platform::InputBox(
            kFolderPrompt, QStringLiteral("Tamsel Softwares Plandel - Path for Datafiles"), platform::ProgramFolder());
        if (answer.isEmpty()) answer = platform::ProgramFolder();
        if (!answer.endsWith('/')) answer += '/';
        if (usableFolderText(answer)) {
            if (CanWriteToFolder(answer)) {
                WriteIni(Section::Plandel, Key::DataPath, answer, IniFile);
                folder = answer;
            } else {
                WriteLog("The path '" + answer + "' does not exist, or is invalid", 0);
                platform::MsgBox(QStringLiteral("The path you chose does not exist , or is invalid. \r\n"
                                                "Please run the config screen again."),
                                 platform::Buttons::OK, platform::Icon::None,
                                 QStringLiteral("Path not valid - run Config"));
            }
            return;
        }
    }
    // A folder text that cannot be tested at all: look for Plandel's own settings instead.
    WriteLog("The path '" + folder + "' does not exist, or is invalid", 0);
    platform::MsgBox(QStringLiteral("The path you chose does not exist , or is invalid. \r\n"
                                    "Please run the config screen again."),
                     platform::Buttons::OK, platform::Icon::None, QStringLiteral("Path not valid - run Config"));
    PlandelDataPath = FindPlandelDataPath();
    WriteIni(Section::Plandel, Key::DataPath, programFolderSlash(), IniFile);
}

QString FindPlandelDataPath() {
    QString path;
    const QString plandelIni = programFolderSlash() + "plandel.ini";
    const QString netPlandelIni = programFolderSlash() + "netplandel.ini";
    bool found = false;
    if (QFileInfo(plandelIni).isFile()) {
        WriteLog(QStringLiteral("Plandel INI file found in current directory"), 0);
        path = ReadIni(plandelIni, Section::Plandel, Key::DataPath);
        found = !path.isEmpty();
    }
    if (!found && QFileInfo(netPlandelIni).isFile()) {
        WriteLog("Plandel INI file found in " + platform::ProgramFolder(), 0);
        path = ReadIni(netPlandelIni, Section::Plandel, Key::DataPath);
        found = true;
    }
    if (!found) {
        QString answer = platform::InputBox(
            QStringLiteral("Enter the path where Tamsel Software's Electronic Plandel is installed. This is so you "
                           "can view a files history - ie when it was edited and when you worked on it.\r\n"
                           "If you dont have the plandel installed, press cancel"),
            QStringLiteral("Path where Tamsel Software's Plandel is installed"), QStringLiteral("/opt/tamsel/plandel"));
        if (answer.isEmpty()) {
            path = platform::ProgramFolder();
        } else {
            if (answer.endsWith('/')) answer.chop(1);
            path = ReadIni(answer + "/netplandel.ini", Section::Plandel, Key::DataPath);
        }
    }
    WriteLog("Plandel Files are located in :" + path, 0);
    return path;
}

QString GetPlandelFileNameForDate(const QDate& date) {
    const QString name = monthFileName(date);
    QString why;
    monthFile(name, true, &why);
    return name;
}

void AddPlandelRecord(PlandelRecord& record) {
    if (PlandelDataPath.isEmpty() || CurrentDataFile.isEmpty()) {
        QString settings;
        LoadPlandelSettings(settings);
    }
    // A data folder the run may not use: logged and counted as it was refused.
    // The run writes into the folder it opened at the load, so a path that
    // has become another user's link since leads its records nowhere else.
    if (CurrentDataFile.isEmpty()) {
        WriteLog("AddPlandelRecord: no data folder to write to - record lost: " + record.Text, 3);
        return;
    }
    QDate date(int(NumericValue(record.EventDate.mid(0, 4))), int(NumericValue(record.EventDate.mid(4, 2))),
               int(NumericValue(record.EventDate.mid(6, 2))));
    // A record without a readable date is filed under today.
    if (!date.isValid()) date = platform::Now().date();
    CurrentDataFile = monthFileName(date);
    QString why;
    MonthFile* month = monthFile(CurrentDataFile, true, &why);
    if (!month) {
        // Logged and counted when it was first met in this run.
        WriteLog("AddPlandelRecord: Cant append to " + CurrentDataFile + " - " + why + " - record lost: " + record.Text,
                 3);
        return;
    }
    if (recordExists(month->index, record.EventDate, record.EventTime, record.Text)) {
        WriteLog("AddPlandelRecord: Cant add " + record.Text + "  - already exists", 3);
        return;
    }
    const QString separator = PlandelSeparator();
    record.Id = uniqueId(month->index, CurrentDataFile, date, separator);
    if (record.Id.endsWith(separator)) record.Id.chop(1);
    const QString line = FormatPlandelRecord(record, separator, QString());
    if (line.trimmed().isEmpty()) {
        WriteLog(QStringLiteral("Trying to add blank record - aborting"), 0);
        return;
    }
    WriteLog("AddPlandelRecord (File Append) to " + CurrentDataFile + " - " + line, 3);
    if (appendRecordLine(*month, line, &why)) return;
    WriteLog("AddPlandelRecord: Cant append to " + CurrentDataFile + " - " + why + " - record lost: " + record.Text, 0);
    if (!month->writeFailureCounted) {
        month->writeFailureCounted = true;
        ++RunErrors;
    }
}

bool PlandelRecordExists(const QString& date, const QString& time, const QString& text) {
    RecordIndex copy;
    const RecordIndex* index = nullptr;
    return !CurrentDataFile.isEmpty() && indexOf(CurrentDataFile, copy, index) &&
           recordExists(*index, date, time, text);
}

QString FormatPlandelRecord(const PlandelRecord& record, const QString& separator, const QString& terminator) {
    if (record.Id.trimmed().isEmpty() && record.Action.trimmed().isEmpty() && record.EventTime.trimmed().isEmpty() &&
        record.Text.trimmed().isEmpty()) {
        WriteLog("This record does not have an id - " + record.EventDate + " " + record.EventTime + " " + record.Text,
                 3);
        return {};
    }
    static const int order[15] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 4};
    QString line;
    for (int n : order) line += fieldText(record.field(n)) + separator;
    return line + terminator;
}

QString GetUniqueID(const QString& dataFile, const QDate& date, const QString& separator) {
    RecordIndex copy;
    const RecordIndex* index = nullptr;
    if (!indexOf(dataFile, copy, index)) {
        WriteLog("GetUniqueID : Cant open filename '" + dataFile + "'", 0);
        platform::MsgBox("Cant open filename '" + dataFile + "'");
        return {};
    }
    return uniqueId(*index, dataFile, date, separator);
}

QString createNextID(const QDate& date, const QString& lastID) {
    if (lastID.isEmpty()) {
        WriteLog(QStringLiteral("createNextID was passed null ID"), 1);
        return {};
    }
    if (date.year() < 1000) {
        WriteLog("createNextID : the year of " + date.toString(Qt::ISODate) + " has less than 4 digits", 0);
        platform::MsgBox(
            QStringLiteral("ERROR - txtYear in getUniqueID is less than 4 digits - what the hell is going on here ?"));
    }
    const QString prefix = lastID.left(1);
    const QString dayText = date.toString(QStringLiteral("yyyyMMdd"));
    qint64 sequence = 1;
    if (lastID.mid(1, 8) == dayText) sequence = qint64(NumericValue(lastID.mid(9))) + 1;
    const QString id = prefix + dayText + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
    WriteLog("createNextID = " + id, 3);
    return id;
}

void RecordFileToPlandel(const FileListModel::Row& row) {
    const QString& path = row.path;
    const bool full = row.form == FileListModel::RowForm::Full;
    // Rows brought back from failed.txt hold the path alone: the rest comes from the file.
    const QDateTime modified = full && row.timeKnown ? QDateTime::fromSecsSinceEpoch(row.modifiedSecs)
                                                     : platform::GetFileStatus(path).modified();
    const QString name = row.form == FileListModel::RowForm::PathOnly || row.name().isEmpty()
                             ? GetFileNameFromPath(path)
                             : row.name().toString();
    const QString size = full ? GroupedNumber(row.size) : GroupedNumber(qMax<qint64>(GetFileLength(path), 0));

    PlandelRecord record;
    record.EventDate = modified.toString(QStringLiteral("yyyyMMdd"));
    record.Action = full && GetFileExtension(path).toUpper() == QLatin1String("LNK") ? QStringLiteral("View")
                                                                                     : QStringLiteral("Edit");
    record.EventTime = modified.toString(QStringLiteral("HHmm"));
    record.Text = name + " (" + size + " bytes)";
    record.Kind = QStringLiteral("PCFile");
    record.FilePath = path;
    AddPlandelRecord(record);
}

QString PlandelRunText(qint64 files, qint64 bytes, qint64 errors, const QString& destination) {
    QString text = "Corvex copied " + GroupedNumber(bytes, true) + " bytes in " + GroupedNumber(files);
    if (errors >= 1)
        text += " files with " + GroupedNumber(errors) + " errors to the folder " + destination;
    else
        text += " files to the folder " + destination;
    return text;
}

void RecordBackupToPlandel(qint64 files, qint64 bytes, qint64 errors, const QString& destination) {
    QString settings = IniFile;
    LoadPlandelSettings(settings);
    const QDateTime now = platform::Now();
    PlandelRecord record;
    record.EventDate = now.toString(QStringLiteral("yyyyMMdd"));
    record.Action = QStringLiteral("Corvex");
    record.EventTime = now.toString(QStringLiteral("HHmm"));
    record.Text = PlandelRunText(files, bytes, errors, destination);
    record.Kind = QStringLiteral("Batch");
    record.FilePath = platform::ProgramFolder() + '/' + platform::ProgramName();
    AddPlandelRecord(record);
    EndPlandelRun();
}

void EndPlandelRun() {
    PlannerRun& run = plannerRun();
    run.files.clear();
    run.folder.close();
    run.folderPath.clear();
    run.counted.clear();
}

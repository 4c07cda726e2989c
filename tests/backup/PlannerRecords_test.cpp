/*
 * Tests of the planner record writer. Each test resets the program-wide values to a fresh folder
 * with the clock fixed at 28 April 2003, loads the planner settings to find the data folder and
 * the month file, and then records file rows or a run record. The checks look at the exact bytes
 * of the month files, at their ids (the first field of each line), and at the log, the run's error
 * count and the boxes shown. Ids are a prefix letter, the yyyyMMdd date and a sequence for the
 * day. CountedOpens hooks the platform's data-file open to count how often each month file is
 * opened during a run.
 */
#include "backup/PlannerRecords.h"
#include "BackupTestSupport.h"
#include "foundation/IniFile.h"
#include "foundation/NumberText.h"
#include "platform/HeldDataFile.h"
#include "support/FullDisk.h"
#include "support/ScriptedBoxes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>
#include <functional>

#include <gtest/gtest.h>

namespace {
// Field separator of the data files, character 31; the expected byte strings write it as \x1f.
const QString S = QString(QChar(31));

// Fixture for each test: a fresh program folder with an empty plan subfolder, and scripted boxes
// that record every message or input box.
class PlandelTest : public ::testing::Test {
protected:
    // The fixed clock makes the current month file D200304.dat, and the settings load creates it.
    void SetUp() override {
        UseProgramFolderOf(env);
        QDir().mkpath(env.path("plan"));
    }
    void writeIni(const QString& dataPath) {
        // Only backupTo and dataPath are set, with CRLF line ends; an empty dataPath makes the
        // load ask for the folder.
        env.writeFile("corvex.ini", "[general]\r\nbackupTo=/b/\r\n[Plandel]\r\ndataPath=" + dataPath + "\r\n");
    }
    // Points the settings at the plan folder and loads them, which also opens or creates the
    // current month file; the argument returns the settings file's path.
    void load() {
        writeIni(env.path("plan"));
        QString settings;
        LoadPlandelSettings(settings);
        EXPECT_EQ(settings, env.ini());
    }
    // A file-list row as the scan makes it; its type is the path's extension.
    static FileListModel::Row fileRow(const QString& path, const QString& size, const QString& modified) {
        FileListModel::Row row;
        row.path = path;
        // Index just past the last slash, so "/home/anna/a.txt" gives 10 + 1 = 11, where "a.txt"
        // starts; a path with no slash gives -1 + 1 = 0.
        row.nameStart = qint32(path.lastIndexOf('/') + 1);
        // Grouped text such as "1,234      " becomes 1234, which the record text groups again as
        // "1,234".
        row.size = NumberFromGroupedText(size, nullptr);
        // Read as local time; the record's date and HHmm time come from here, so "2003-04-28
        // 09:15" gives 20030428 and 0915.
        row.modifiedSecs = QDateTime::fromString(modified, "yyyy-MM-dd HH:mm").toSecsSinceEpoch();
        row.timeKnown = true;
        row.form = FileListModel::RowForm::Full;
        return row;
    }
    // Ids in file order: the first field of every non-empty line, so the blank line that starts
    // each month file is skipped.
    QStringList ids(const QString& file) {
        QStringList result;
        for (const QString& line : env.readLines(file))
            if (!line.isEmpty()) result << line.section(S, 0, 0);
        return result;
    }
    TestEnvironment env;
    ScriptedBoxes boxes;
};
}  // namespace

TEST_F(PlandelTest, ANewMonthsFileStartsWithOneEmptyLine) {
    load();
    EXPECT_EQ(PlandelDataPath, env.path("plan/"));
    EXPECT_EQ(CurrentDataFile, env.path("plan/D200304.dat"));
    // A month file is created holding only CRLF, with no header.
    EXPECT_EQ(ReadBytes(env.path("plan/D200304.dat")), QByteArray("\r\n"));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PlandelTest, TwoFilesOfOneDayGetSequentialIdsAndTheExactLine) {
    load();
    // The expected action follows the extension: .txt gives Edit, .lnk gives View.
    const FileListModel::Row a = fileRow("/home/anna/a.txt", "1,234      ", "2003-04-28 09:15");
    const FileListModel::Row b = fileRow("/home/anna/b.lnk", "0          ", "2003-04-28 10:00");
    RecordFileToPlandel(a);
    RecordFileToPlandel(b);
    // Each record is id, date, action, time, an empty field, PCFile, an empty field, the path,
    // seven empty fields and the text "name (size bytes)". The record ends with a separator, then
    // CRLF.
    const QByteArray expected =
        "\r\n"
        "D200304280001\x1f"
        "20030428\x1f"
        "Edit\x1f"
        "0915\x1f\x1f"
        "PCFile\x1f\x1f"
        "/home/anna/a.txt\x1f\x1f\x1f\x1f\x1f\x1f\x1f"
        "a.txt (1,234 bytes)\x1f\r\n"
        "D200304280002\x1f"
        "20030428\x1f"
        "View\x1f"
        "1000\x1f\x1f"
        "PCFile\x1f\x1f"
        "/home/anna/b.lnk\x1f\x1f\x1f\x1f\x1f\x1f\x1f"
        "b.lnk (0 bytes)\x1f\r\n";
    EXPECT_EQ(ReadBytes(env.path("plan/D200304.dat")), expected);
}

TEST_F(PlandelTest, ARecordOfAnEarlierMonthGoesIntoThatMonthsFile) {
    load();
    // March holds 150001 and then 160001, out of order; the new id for the 15th must follow the
    // highest id of that day, giving 150002 and not 160002.
    WriteBytes(env.path("plan/D200303.dat"), "\r\nD200303150001" + S.toUtf8() + "20030315" + S.toUtf8() + "x\r\n" +
                                                 "D200303160001" + S.toUtf8() + "\r\n");
    const FileListModel::Row old = fileRow("/w/old.doc", "10", "2003-03-15 08:00");
    RecordFileToPlandel(old);
    EXPECT_EQ(ids("plan/D200303.dat"), (QStringList{"D200303150001", "D200303160001", "D200303150002"}));
    EXPECT_EQ(CurrentDataFile, env.path("plan/D200303.dat"));
    // A month with no file yet gets one.
    const FileListModel::Row older = fileRow("/w/older.doc", "10", "2002-12-31 23:59");
    // A December 2002 row goes to D200212.dat, which is created with its leading blank line before
    // the record is appended.
    RecordFileToPlandel(older);
    EXPECT_EQ(ids("plan/D200212.dat"), QStringList{"D200212310001"});
    EXPECT_TRUE(env.readFile("plan/D200212.dat").startsWith("\r\n"));
}

TEST_F(PlandelTest, TheSameFileRecordedTwiceIsWrittenOnce) {
    load();
    const FileListModel::Row a = fileRow("/home/anna/a.txt", "5", "2003-04-28 09:15");
    RecordFileToPlandel(a);
    // A row whose line would match one already in the file is not written again.
    RecordFileToPlandel(a);
    EXPECT_EQ(ids("plan/D200304.dat"), QStringList{"D200304280001"});
    // Same text at another time is a new event.
    const FileListModel::Row later = fileRow("/home/anna/a.txt", "5", "2003-04-28 09:16");
    RecordFileToPlandel(later);
    EXPECT_EQ(ids("plan/D200304.dat"), (QStringList{"D200304280001", "D200304280002"}));
}

TEST_F(PlandelTest, AHeaderLineBeginningIdGivesPrefixC) {
    load();
    // When the file's header starts with "ID", new ids use prefix C instead of D.
    WriteBytes(env.path("plan/D200304.dat"), "ID" + S.toUtf8() + "Date" + S.toUtf8() + "\r\n");
    PlandelRecord r;
    r.EventDate = "20030428";
    r.Action = "Corvex";
    r.EventTime = "1405";
    r.Text = "first";
    AddPlandelRecord(r);
    EXPECT_EQ(r.Id, "C200304280001");
    PlandelRecord second = r;
    second.Text = "second";
    AddPlandelRecord(second);
    EXPECT_EQ(second.Id, "C200304280002");
}

TEST_F(PlandelTest, SequencesGoOnPastFourDigits) {
    load();
    // The sequence is taken after the eight date digits and grows past four digits: 9999 becomes
    // 10000. An id of another day restarts at 0001, and an empty last id gives an empty id.
    EXPECT_EQ(createNextID(QDate(2003, 4, 28), "D200304280009"), "D200304280010");
    EXPECT_EQ(createNextID(QDate(2003, 4, 28), "D200304279999"), "D200304280001");
    EXPECT_EQ(createNextID(QDate(2003, 4, 28), "D200304289999"), "D2003042810000");
    EXPECT_EQ(createNextID(QDate(2003, 4, 28), ""), "");
    WriteBytes(env.path("plan/D200304.dat"),
               "\r\nD200304289999" + S.toUtf8() + "\r\nD2003042810000" + S.toUtf8() + "\r\n");
    // The highest id of the day is 10000, so the next is 10001; a date with no ids starts at 0001.
    EXPECT_EQ(GetUniqueID(env.path("plan/D200304.dat"), QDate(2003, 4, 28), S), "D2003042810001");
    EXPECT_EQ(GetUniqueID(env.path("plan/D200304.dat"), QDate(2003, 4, 29), S), "D200304290001");
}

TEST_F(PlandelTest, UnreadableDataFileGivesAnEmptyIdWithAMessage) {
    // A folder named like a month file cannot be opened as data: an OK box names it and the id is
    // empty.
    QDir().mkpath(env.path("plan/Dfolder.dat"));
    boxes.answer(platform::Answer::OK);
    EXPECT_EQ(GetUniqueID(env.path("plan/Dfolder.dat"), QDate(2003, 4, 28), S), "");
    EXPECT_EQ(boxes.last().text, "Cant open filename '" + env.path("plan/Dfolder.dat") + "'");
    // An empty file is read as one without a header.
    WriteBytes(env.path("plan/D200305.dat"), {});
    // An empty file has no header line, so the prefix stays D.
    EXPECT_EQ(GetUniqueID(env.path("plan/D200305.dat"), QDate(2003, 5, 1), S), "D200305010001");
}

TEST_F(PlandelTest, FormattingAndBlankRecords) {
    PlandelRecord r;
    // A record with no fields formats to the empty string, not a line of separators.
    EXPECT_EQ(FormatPlandelRecord(r, S, "\r\n"), "");
    r.Id = "D1";
    r.Text = "line\r\nbreak" + S + "x";
    r.Reserved[5] = "14";
    r.Reserved5 = "5";
    // CR and LF in the text each become a space, and so does a separator inside the text.
    // Reserved5 lands in the fifth field and Reserved[5] in the fourteenth, just before the text.
    EXPECT_EQ(FormatPlandelRecord(r, "|", "#"), "D1||||5|||||||||14|line  break x|#");
}

TEST_F(PlandelTest, TheRunRecordAndItsText) {
    load();
    // A byte count of zero leaves an empty number, giving "copied  bytes". The errors clause
    // appears only for a non-zero error count, and both counts are grouped.
    EXPECT_EQ(PlandelRunText(2, 1234, 0, "/b/"), "Corvex copied 1,234 bytes in 2 files to the folder /b/");
    EXPECT_EQ(PlandelRunText(3, 0, 0, "/b/"), "Corvex copied  bytes in 3 files to the folder /b/");
    EXPECT_EQ(PlandelRunText(1234, 1234567, 1, "/b/"),
              "Corvex copied 1,234,567 bytes in 1,234 files with 1 errors to the folder /b/");
    // The run record uses action Corvex, the clock's 1405, the type Batch, and the program's own
    // path as its path field.
    RecordBackupToPlandel(2, 1234, 0, "/b/20030428/");
    const QByteArray expected =
        "\r\nD200304280001\x1f"
        "20030428\x1f"
        "Corvex\x1f"
        "1405\x1f\x1f"
        "Batch\x1f\x1f" +
        env.path("corvex").toUtf8() +
        "\x1f\x1f\x1f\x1f\x1f\x1f\x1f"
        "Corvex copied 1,234 bytes in 2 files to the folder "
        "/b/20030428/\x1f\r\n";
    EXPECT_EQ(ReadBytes(env.path("plan/D200304.dat")), expected);
}

TEST_F(PlandelTest, AMissingDataFolderIsAskedForAndStored) {
    writeIni("");
    // The reply to the input box; its default is the program folder.
    boxes.reply(env.path("plan"));
    QString settings;
    LoadPlandelSettings(settings);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().kind, platform::BoxRequest::Kind::Input);
    EXPECT_EQ(boxes.last().title, "Tamsel Softwares Plandel - Path for Datafiles");
    EXPECT_EQ(boxes.last().defaultText, env.folder());
    EXPECT_EQ(PlandelDataPath, env.path("plan/"));
    // The answered folder is stored with a trailing slash, and its month file is created.
    EXPECT_EQ(ReadIni(env.ini(), "Plandel", "dataPath"), env.path("plan/"));
    EXPECT_TRUE(QFileInfo(env.path("plan/D200304.dat")).isFile());
}

TEST_F(PlandelTest, CancelUsesTheProgramFolder) {
    writeIni("");
    // An empty reply, as from Cancel, falls back to the program folder, which is stored and used.
    boxes.reply("");
    QString settings;
    LoadPlandelSettings(settings);
    EXPECT_EQ(PlandelDataPath, env.folder() + "/");
    EXPECT_EQ(ReadIni(env.ini(), "Plandel", "dataPath"), env.folder() + "/");
    EXPECT_TRUE(QFileInfo(env.path("D200304.dat")).isFile());
}

TEST_F(PlandelTest, AnAnswerThatCannotBeWrittenIsRefused) {
    writeIni("");
    env.writeFile("file", "x");
    // The answer lies under a plain file, so the write test fails. Two OK boxes follow: the write
    // problem, then the invalid path; nothing is stored.
    boxes.reply(env.path("file/sub")).answer(platform::Answer::OK).answer(platform::Answer::OK);
    QString settings;
    LoadPlandelSettings(settings);
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.seen()[1].title, "Problem writing to Directory");
    EXPECT_EQ(boxes.seen()[2].title, "Path not valid - run Config");
    EXPECT_EQ(boxes.seen()[2].text,
              "The path you chose does not exist , or is invalid. \r\nPlease run the config screen again.");
    EXPECT_EQ(ReadIni(env.ini(), "Plandel", "dataPath"), "");
    // The run goes on with the program folder.
    EXPECT_EQ(PlandelDataPath, env.folder() + "/");
}

TEST_F(PlandelTest, FindPlandelDataPathReadsPlandelsOwnSettings) {
    // The planner's own settings are read from the program folder, first plandel.ini and then
    // netplandel.ini.
    env.writeFile("plandel.ini", "[plandel]\r\ndataPath=/srv/plandel/data/\r\n");
    EXPECT_EQ(FindPlandelDataPath(), "/srv/plandel/data/");
    QFile::remove(env.path("plandel.ini"));
    env.writeFile("netplandel.ini", "[plandel]\r\ndataPath=/net/data/\r\n");
    EXPECT_EQ(FindPlandelDataPath(), "/net/data/");
    QFile::remove(env.path("netplandel.ini"));

    // With neither file present, the installation folder is asked for; an empty reply gives the
    // program folder without a trailing slash.
    boxes.reply("");
    EXPECT_EQ(FindPlandelDataPath(), env.folder());
    EXPECT_EQ(boxes.last().title, "Path where Tamsel Software's Plandel is installed");
    EXPECT_EQ(boxes.last().defaultText, "/opt/tamsel/plandel");
    env.writeFile("inst/netplandel.ini", "[plandel]\r\ndataPath=/inst/data/\r\n");
    boxes.reply(env.path("inst/"));
    // The netplandel.ini in the answered folder supplies the data path, which is also written to
    // the log.
    EXPECT_EQ(FindPlandelDataPath(), "/inst/data/");
    EXPECT_TRUE(env.readFile("corvex.log").contains("Plandel Files are located in :/inst/data/"));
}

TEST_F(PlandelTest, ARecordNeverJoinsALastLineWithoutItsLineEnd) {
    load();
    // The month's file was saved without a line end after its last record.
    const QByteArray old = "\r\nD200304270001" + S.toUtf8() + "20030427" + S.toUtf8() + "old" + S.toUtf8();
    // When the last record has no line end, a new record must start on a new line rather than
    // extend that line.
    WriteBytes(env.path("plan/D200304.dat"), old);
    const FileListModel::Row a = fileRow("/home/anna/a.txt", "5", "2003-04-28 09:15");
    RecordFileToPlandel(a);
    const QByteArray data = ReadBytes(env.path("plan/D200304.dat"));
    EXPECT_TRUE(data.startsWith(old + "\r\nD200304280001" + S.toUtf8())) << data.toStdString();
    EXPECT_EQ(ids("plan/D200304.dat"), (QStringList{"D200304270001", "D200304280001"}));
}

TEST_F(PlandelTest, RecordsFollowWhatAnotherProgramAddedMeanwhile) {
    load();
    const FileListModel::Row a = fileRow("/home/anna/a.txt", "5", "2003-04-28 09:15");
    RecordFileToPlandel(a);
    // The planner itself adds a record of the same day, and one like the next file's.
    QFile data(env.path("plan/D200304.dat"));
    ASSERT_TRUE(data.open(QIODevice::Append));
    const FileListModel::Row b = fileRow("/home/anna/b.txt", "7", "2003-04-28 09:20");
    // The line written by the other program is the same as the line b would produce. So b is not
    // added again, and c follows the highest id, 0005, as 0006.
    data.write(("D200304280005" + S + "20030428" + S + "Edit" + S + "0920" + S + S + "PCFile" + S + S +
                "/home/anna/b.txt" + S + S + S + S + S + S + S + "b.txt (7 bytes)" + S + "\r\n")
                   .toUtf8());
    data.close();
    RecordFileToPlandel(b);
    const FileListModel::Row c = fileRow("/home/anna/c.txt", "9", "2003-04-28 09:30");
    RecordFileToPlandel(c);
    EXPECT_EQ(ids("plan/D200304.dat"), (QStringList{"D200304280001", "D200304280005", "D200304280006"}));
}

TEST_F(PlandelTest, ADataFileThatIsNotARegularFileIsAnErrorNotAHang) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        QString why;
    };
    // Neither kind of file may be opened for reading or writing: a FIFO could block, and the link
    // leads to an endless device.
    const Case cases[] = {
        {"FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0644); }, "Not a regular file"},
        {"link to /dev/zero", [](const QString& p) { QFile::link("/dev/zero", p); }, "Is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends any run that holds the month file, so the next load opens the special file afresh.
        EndPlandelRun();
        RunErrors = 0;
        QFile::remove(env.path("plan/D200304.dat"));
        QFile::remove(env.path("corvex.log"));
        c.make(env.path("plan/D200304.dat"));
        load();
        const FileListModel::Row a = fileRow("/home/anna/a.txt", "5", "2003-04-28 09:15");
        RecordFileToPlandel(a);
        RecordBackupToPlandel(1, 5, 0, "/b/");
        // One line and one error for the run, however many records it loses.
        const QStringList log = env.readLines("corvex.log");
        // A file record and a run record are both lost, but only one log line and one error are
        // counted, and no box is shown.
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].endsWith(",The planner month file '" + env.path("plan/D200304.dat") + "' cannot be used - " +
                                    c.why + " - none of its records are written"))
            << log[0].toStdString();
        EXPECT_EQ(RunErrors, 1);
        EXPECT_EQ(boxes.count(), 0);
    }
}

// Opens of each data file, counted through the platform's seam.
class CountedOpens {
public:
    CountedOpens() {
        platform::SetBeforeDataFileOpen([this](const QString& path) { ++opens[path]; });
    }
    ~CountedOpens() { platform::SetBeforeDataFileOpen({}); }
    QHash<QString, int> opens;
};

TEST_F(PlandelTest, ARunOpensEachMonthFileOnceAndHoldsItToTheEnd) {
    CountedOpens counted;
    load();
    // The files' months alternate, as the folders of a run give them.
    for (const char* modified : {"2003-04-28 09:15", "2003-03-15 08:00", "2003-04-28 09:20", "2003-03-15 08:05"})
        RecordFileToPlandel(fileRow("/w/" + QString(modified).right(5) + ".doc", "10", modified));
    RecordBackupToPlandel(4, 40, 0, "/b/");
    const QString april = env.path("plan/D200304.dat");
    const QString march = env.path("plan/D200303.dat");
    EXPECT_EQ(counted.opens, (QHash<QString, int>{{april, 1}, {march, 1}}));
    EXPECT_EQ(ids("plan/D200304.dat"), (QStringList{"D200304280001", "D200304280002", "D200304280003"}));
    EXPECT_EQ(ids("plan/D200303.dat"), (QStringList{"D200303150001", "D200303150002"}));
    // The next run opens and reads it afresh.
    load();
    RecordFileToPlandel(fileRow("/w/next.doc", "10", "2003-04-28 10:00"));
    EXPECT_EQ(counted.opens[april], 2);
    EXPECT_EQ(ids("plan/D200304.dat").last(), "D200304280004");
}

// Plandel saves a month file anew, or it is deleted, while the run holds it:
// the next record goes into the file its name holds now, never the old one.
TEST_F(PlandelTest, AMonthFileReplacedDuringTheRunIsOpenedAgain) {
    // The month file is replaced after the first record. The next record must use what the name
    // holds now: the saved file (0007, so 0008) or a new file made with its blank line (0001).
    const QString path = env.path("plan/D200304.dat");
    const QByteArray saved = "\r\nD200304280007" + S.toUtf8() + "20030428" + S.toUtf8() + "x" + S.toUtf8() + "\r\n";
    const struct Case {
        const char* what;
        std::function<void()> change;
        QStringList ids;
    } cases[] = {
        {"saved anew",
         [&] {
             WriteBytes(env.path("plan/new.tmp"), saved);
             ASSERT_TRUE(QFile::remove(path) && QFile::rename(env.path("plan/new.tmp"), path));
         },
         {"D200304280007", "D200304280008"}},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(path)); }, {"D200304280001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndPlandelRun();
        QFile::remove(path);
        CountedOpens counted;
        load();
        RecordFileToPlandel(fileRow("/w/a.doc", "1", "2003-04-28 09:00"));
        c.change();
        RecordFileToPlandel(fileRow("/w/b.doc", "1", "2003-04-28 09:10"));
        EXPECT_EQ(ids("plan/D200304.dat"), c.ids);
        EXPECT_TRUE(ReadBytes(path).startsWith("\r\n"));
        // One open before the change and one after it.
        EXPECT_EQ(counted.opens[path], 2);
    }
}

// A settings load in the run keeps the folder it holds only while the
// folder's path still leads to it.
TEST_F(PlandelTest, ALaterLoadFollowsTheFolderToWhereItsPathLeadsNow) {
    load();
    RecordFileToPlandel(fileRow("/w/a.doc", "1", "2003-04-28 09:00"));
    // After the rename the held file lives in plan-old; the run record must go to the new plan
    // folder that the path now names.
    ASSERT_TRUE(QDir(env.folder()).rename("plan", "plan-old"));
    ASSERT_TRUE(QDir().mkpath(env.path("plan")));
    RecordBackupToPlandel(1, 1, 0, "/b/");
    EXPECT_EQ(ids("plan-old/D200304.dat"), QStringList{"D200304280001"});
    EXPECT_EQ(ids("plan/D200304.dat"), QStringList{"D200304280001"});
    EXPECT_TRUE(env.readFile("plan/D200304.dat").contains("Corvex copied"));
}

// A record that cannot be written is an error of the run, and leaves no part
// of its line in the file.
TEST_F(PlandelTest, ARecordThatDoesNotFitOnTheDiskIsAnError) {
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs to fill";
    const QString path = disk.path("D200304.dat");
    // The file's last page has room for a few bytes of a record only.
    const QByteArray old = "\r\n" + QByteArray(4090, 'x') + "\r\n";
    WriteBytes(path, old);
    writeIni(disk.path(""));
    QString settings;
    LoadPlandelSettings(settings);
    disk.fill();
    RecordFileToPlandel(fileRow("/w/a.doc", "1", "2003-04-28 09:00"));
    RecordFileToPlandel(fileRow("/w/b.doc", "1", "2003-04-28 09:10"));
    // No partial line is left from either lost record, so the file keeps its exact old bytes.
    EXPECT_EQ(ReadBytes(path), old);
    const QStringList log = env.readLines("corvex.log");
    ASSERT_EQ(log.size(), 2);
    // The log line names the system's reason and the text of the lost record.
    EXPECT_TRUE(log[1].endsWith(",AddPlandelRecord: Cant append to " + path +
                                " - No space left on device - record lost: b.doc (1 bytes)"))
        << log[1].toStdString();
    EXPECT_EQ(RunErrors, 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PlandelTest, OtherLinesOfTheDataFileKeepTheirBytes) {
    load();
    // The text field is not valid UTF-8; the file must keep these bytes exactly, and the new
    // record follows directly after the existing line end.
    const QByteArray old = "\r\nD200304270001" + S.toUtf8() + "caf\xe9 \xff" + S.toUtf8() + "\r\n";
    WriteBytes(env.path("plan/D200304.dat"), old);
    const FileListModel::Row a = fileRow("/home/anna/a.txt", "5", "2003-04-28 09:15");
    RecordFileToPlandel(a);
    EXPECT_TRUE(ReadBytes(env.path("plan/D200304.dat")).startsWith(old + "D200304280001" + S.toUtf8()));
}

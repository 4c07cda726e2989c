// A run as root on a machine other users share: folder-list entries however
// written, listed folders behind other users' links, and backup folders
// other users made are never a way to root's or other users' files.
#include "BackupTestSupport.h"
#include "backup/BackupRun.h"
#include "backup/frmProgress.h"
#include "foundation/FileRoutines.h"
#include "foundation/IniFile.h"
#include "platform/FileCopy.h"
#include "support/AsOrdinaryUser.h"
#include "support/ExfatDisk.h"
#include "support/ScriptedBoxes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {
class SharedMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseProgramFolderOf(env);
        RunningSilently = true;
        ::chmod(QFile::encodeName(env.folder()).constData(), 0755);
        env.writeFile("ExcludedPaths.txt", "");
        source("src/sub/a.txt", "a");
        source("src/sub2/b.txt", "b");
        source("secret/b.txt", "root's");
    }
    void TearDown() override {
        RunningSilently = false;
        platform::SetBeforeCopyStep({});
    }
    void source(const QString& relative, const QByteArray& data) {
        const QString path = env.path(relative);
        WriteBytes(path, data);
        const qint64 at = QDateTime(QDate(2003, 4, 28), QTime(9, 0)).toSecsSinceEpoch();
        const struct timespec times[2] = {{at, 0}, {at, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
    void writeIni(int type, const QString& destination = {}) {
        env.writeFile("corvex.ini",
                      "[general]\r\nbackupTo=" + (destination.isEmpty() ? env.path("dest") : destination) +
                          "\r\nbackupType=" + QString::number(type) +
                          "\r\ndateOfLastBackup=2003-04-01 08:00:00\r\n[Plandel]\r\ndataPath=" + env.folder() + "\r\n");
    }
    int run() {
        form = std::make_unique<frmProgress>();
        form->Form_Load();
        return RunBackup(form->backupParameters(), nullptr);
    }
    static void giveTo(const QString& path, uid_t uid, mode_t mode) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, uid), 0);
        if (mode) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        }
    }
    TestEnvironment env;
    ScriptedBoxes boxes;
    std::unique_ptr<frmProgress> form;
};
}  // namespace

// A folder is the listed folder however the entry writes it: a subfolder
// swapped for a link during the run is a failed copy for each spelling.
TEST_F(SharedMachineTest, AListedFolderIsTheSameFolderHoweverItIsWritten) {
    writeIni(0);
    boxes.answerAllWith(platform::Answer::Yes);
    const QString root = env.folder();
    const QString parent = root.left(root.lastIndexOf('/'));
    const QString last = root.mid(root.lastIndexOf('/') + 1);
    const QString spellings[] = {root + "//src/*", root + "/./src/*",
                                 parent + "/../" + parent.mid(1) + '/' + last + "/src/*", root + "/src//*"};
    for (const QString& entry : spellings) {
        SCOPED_TRACE(entry.toStdString());
        env.writeFile("MyPaths.txt", entry + "\r\n");
        QDir(env.path("dest")).removeRecursively();
        QDir().mkpath(env.path("dest"));
        QFile::remove(env.path("failed.txt"));
        platform::SetBeforeCopyStep([&](const QString& path) {
            if (!path.contains("/sub2/") || QFileInfo(env.path("src/sub2")).isSymLink()) return;
            QDir().rename(env.path("src/sub2"), env.path("src/sub2-real"));
            QFile::link(env.path("secret"), env.path("src/sub2"));
        });
        EXPECT_GE(run(), 1);
        platform::SetBeforeCopyStep({});
        EXPECT_EQ(ReadBytes(env.path("dest/a.txt")), "a");
        EXPECT_FALSE(QFileInfo::exists(env.path("dest/b.txt")));
        EXPECT_TRUE(env.readFile("corvex.log").contains(env.path("src/sub2") + " is a link now"));
        QFile::remove(env.path("src/sub2"));
        QDir().rename(env.path("src/sub2-real"), env.path("src/sub2"));
    }
}

// Run as root, a listed folder behind a link another user owns is not
// scanned: nothing is copied from it, the run has an error that names the
// link and its owner, and the date of the last backup stays. Root's own
// link is followed.
TEST_F(SharedMachineTest, RootScansNoListedFolderBehindAnotherUsersLink) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the rule is root's, and the link is given to another user";
    writeIni(0);
    const QString link = env.path("home-link");
    ASSERT_TRUE(QFile::link(env.path("src"), link));
    env.writeFile("MyPaths.txt", link + "/*\r\n");
    for (const uid_t owner : {kAnna, uid_t(0)}) {
        SCOPED_TRACE(owner);
        giveTo(link, owner, 0);
        const int errors = run();
        EXPECT_EQ(QFileInfo::exists(env.path("dest/a.txt")), owner == 0);
        if (owner == 0) {
            EXPECT_EQ(errors, 0);
            EXPECT_EQ(ReadIni(env.ini(), "general", "dateOfLastBackup"), "2003-04-28 14:05:30");
        } else {
            EXPECT_GE(errors, 1);
            EXPECT_TRUE(env.readFile("corvex.log").contains(link + " is a link owned by " + QString::number(kAnna)));
            EXPECT_EQ(ReadIni(env.ini(), "general", "dateOfLastBackup"), "2003-04-01 08:00:00");
        }
    }
}

// Two listed folders, one of them behind root's own link: both are
// scanned and copied, each file from the listed folder that holds it.
TEST_F(SharedMachineTest, BothListedFoldersAreCopiedOneBehindRootsOwnLink) {
    writeIni(0);
    source("other/deeper/c.txt", "c");
    ASSERT_TRUE(QFile::link(env.path("other"), env.path("via")));
    env.writeFile("MyPaths.txt", env.path("src/*") + "\r\n" + env.path("via/*") + "\r\n");
    EXPECT_EQ(run(), 0) << env.readFile("corvex.log").toStdString();
    EXPECT_EQ(ReadBytes(env.path("dest/a.txt")), "a");
    EXPECT_EQ(ReadBytes(env.path("dest/b.txt")), "b");
    EXPECT_EQ(ReadBytes(env.path("dest/c.txt")), "c");
    EXPECT_EQ(ReadIni(env.ini(), "general", "dateOfLastBackup"), "2003-04-28 14:05:30");
}

// Run as root into a destination every user may write, a dated folder that
// another user made before the run takes none of root's copies: the run
// stops at the unwritable-destination box, with its error.
TEST_F(SharedMachineTest, RootCopiesNothingIntoABackupFolderAnotherUserMade) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the folder is given to another user";
    writeIni(1);
    env.writeFile("MyPaths.txt", env.path("src/*") + "\r\n");
    const QString dated = env.path("dest/20030428");
    ASSERT_TRUE(QDir().mkpath(dated));
    giveTo(env.path("dest"), 0, 01777);
    giveTo(dated, kAnna, 0777);
    boxes.answerAllWith(platform::Answer::OK);
    EXPECT_GE(run(), 1);
    EXPECT_TRUE(QDir(dated).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, "Cant write to the Destination folder");
}

// Run as root onto a stick, the disk is judged by what it makes of the
// run's folders and files: mounted for a user, or showing every folder open
// to all, it is a destination that cannot be written, on every run; mounted
// for root alone, it takes the copies, and the bits it cannot hold (a
// set-user-ID program's) are named once and are no error of the run.
TEST_F(SharedMachineTest, RootBacksUpOntoAStickOnlyWhenTheStickKeepsItsCopiesPrivate) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the rule is a root run's";
    struct Case {
        const char* options;
        int type;
        const char* reason;  // empty: backed up
    };
    const Case cases[] = {
        {"", 0, "the disk lets other users write in its folders"},
        {"uid=4242,gid=4242,umask=077", 1, "the disk gives its folders to user 4242"},
        {"umask=077", 0, ""},
        {"umask=077", 1, ""},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(env.path("src/sub/a.txt")).constData(), 04755), 0);
    env.writeFile("MyPaths.txt", env.path("src/*") + "\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " type " + std::to_string(c.type));
        ExfatDisk disk(QString::fromLatin1(c.options));
        if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
        writeIni(c.type, disk.path("Backup"));
        QDir().mkpath(disk.path("Backup"));
        QFile::remove(env.path("corvex.log"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            ScriptedBoxes answers;
            answers.answerAllWith(platform::Answer::OK);
            const int errors = run();
            const QString log = QString::fromUtf8(ReadBytes(env.path("corvex.log")));
            if (*c.reason) {
                EXPECT_GE(errors, 1);
                ASSERT_EQ(answers.count(), 1);
                EXPECT_EQ(answers.last().title, "Cant write to the Destination folder");
                EXPECT_TRUE(log.contains(" - " + QString::fromLatin1(c.reason))) << log.toStdString();
                EXPECT_EQ(QDir(disk.path("Backup")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                          QStringList());
            } else {
                EXPECT_EQ(errors, 0) << log.toStdString();
                EXPECT_EQ(answers.count(), 0);
                EXPECT_TRUE(log.contains("cannot keep set-user-ID, set-group-ID and sticky bits")) << log.toStdString();
            }
        }
    }
}

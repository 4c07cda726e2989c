// A run as root while an ordinary user who owns folders of the backup races
// it: every change of owner and mode goes through what the run holds, a
// link copy is its owner's from the start, nothing the run makes inherits
// another user's access, and a held folder moved out of the backup takes no
// further copy. Each race is driven at its exact step by a seam.
#include "platform/FileCopy.h"
#include "support/AsOrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
QByteArray bytesOf(const QString& path) { return QFile::encodeName(path); }
void make(const QString& path, uid_t owner, mode_t mode, const QByteArray& data = {}) {
    if (data.isNull()) {
        ASSERT_TRUE(QDir().mkpath(path));
    } else {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    ASSERT_EQ(::lchown(bytesOf(path).constData(), owner, owner), 0);
    ASSERT_EQ(::chmod(bytesOf(path).constData(), mode), 0);
}
struct stat statOf(const QString& path) {
    struct stat st {};
    ::lstat(bytesOf(path).constData(), &st);
    return st;
}
// Whether user may read the file at path.
bool readableBy(uid_t user, const QString& path) {
    return ExitStatusAs(user, user, [&] { return ::access(bytesOf(path).constData(), R_OK) == 0 ? 0 : 1; }) == 0;
}
// What the test's run copies: src/<relative> into dest, keeping its path.
class RootRace : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root: the run is root's and the folders other users'";
        ASSERT_EQ(::chmod(bytesOf(dir.path()).constData(), 0755), 0);
        run.mirrorSourceFolders = true;
    }
    void TearDown() override {
        platform::SetBeforeCopyStep({});
        platform::SetAfterLinkMadeStep({});
    }
    QString src(const QString& relative = {}) const { return dir.filePath("src/" + relative); }
    QString kept(const QString& relative = {}) const { return dir.filePath("dest") + src(relative); }
    platform::CopyOutcome copy(const QString& relative) {
        const QString source = src(relative);
        const int slash = source.lastIndexOf('/');
        return platform::CopyFileBelow(source, dir.filePath("dest"), source.left(slash).mid(1), source.mid(slash + 1),
                                       &run, dir.filePath("src/"));
    }
    // The kept folders of the source's path, made by an earlier run: root's
    // above src, and src's own levels as their source folders are.
    void keptBefore(const QStringList& levels) {
        ASSERT_TRUE(QDir().mkpath(kept()));
        for (const QString& level : levels) {
            const struct stat st = statOf(src(level));
            make(kept(level), st.st_uid, st.st_mode & 07777);
        }
    }
    QTemporaryDir dir;
    platform::CopyRun run;
};
}  // namespace

// Anna owns share/, which holds Bert's private share/b/ and her own
// share/mine/; in the backup share/ is hers too. While the run copies, she
// exchanges the kept folders b and mine: Bert's owner and bits still go to
// the folder that holds his copies, and a later copy into b by its name is
// refused, as that name no longer holds the folder the run noted.
TEST_F(RootRace, OwnersAndBitsGoToTheFolderTheRunMadeWhateverItsNameIsNow) {
    make(src(), 0, 0755);
    make(src("share"), kAnna, 0755);
    make(src("share/b"), kBert, 0700);
    make(src("share/b/secret"), kBert, 0600, "Bert's");
    make(src("share/b/late"), kBert, 0600, "late");
    make(src("share/mine"), kAnna, 0755);
    make(src("share/mine/x"), kAnna, 0644, "x");
    keptBefore({"", "share"});
    int copies = 0;
    platform::SetBeforeCopyStep([&](const QString&) {
        if (++copies != 3) return;
        const int status = ExitStatusAs(kAnna, kAnna, [&] {
            return ::renameat2(AT_FDCWD, bytesOf(kept("share/b")).constData(), AT_FDCWD,
                               bytesOf(kept("share/mine")).constData(), RENAME_EXCHANGE) == 0
                       ? 0
                       : 1;
        });
        ASSERT_EQ(status, 0) << "she could not exchange her kept folders";
    });
    ASSERT_TRUE(copy("share/b/secret").ok());
    ASSERT_TRUE(copy("share/mine/x").ok());
    const platform::CopyOutcome late = copy("share/b/late");
    EXPECT_EQ(late.result, platform::CopyResult::LeavesFolder) << late.description.toStdString();
    EXPECT_TRUE(run.finishFolders().isEmpty());
    // "mine" is the name of Bert's kept folder now.
    const struct stat bert = statOf(kept("share/mine"));
    EXPECT_EQ(bert.st_uid, kBert);
    EXPECT_EQ(bert.st_mode & 07777, mode_t(0700));
    EXPECT_FALSE(readableBy(kAnna, kept("share/mine/secret")));
    EXPECT_EQ(statOf(kept("share/b")).st_uid, kAnna);
    EXPECT_FALSE(QFile::exists(kept("share/b/late")));
}

// A link of Anna's is copied into her kept folder as hers from the moment
// it exists, so she can never take a link of root's from there.
TEST_F(RootRace, ALinkCopyIsItsOwnersFromTheMomentItExists) {
    make(src(), 0, 0755);
    make(src("home"), kAnna, 0755);
    ASSERT_EQ(::symlink("/etc/shadow", bytesOf(src("home/lnk")).constData()), 0);
    ASSERT_EQ(::lchown(bytesOf(src("home/lnk")).constData(), kAnna, kAnna), 0);
    keptBefore({"", "home"});
    uid_t ownerWhenMade = 4711;
    platform::SetAfterLinkMadeStep([&](int folder, const QByteArray& name) {
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) ownerWhenMade = st.st_uid;
    });
    ASSERT_TRUE(copy("home/lnk").ok());
    EXPECT_EQ(ownerWhenMade, kAnna);
    EXPECT_EQ(statOf(kept("home/lnk")).st_uid, kAnna);
}

// Anna owns the destination and gives herself every later entry of it by
// a default access control list: nothing root makes below it carries the
// entry, so she cannot read the copy of Bert's 0640 file in his 0750 folder.
TEST_F(RootRace, NothingTheRunMakesInheritsAnotherUsersAccess) {
    if (QStandardPaths::findExecutable("setfacl").isEmpty()) GTEST_SKIP() << "no setfacl (acl) to set the entries";
    make(src(), 0, 0755);
    make(src("bert"), kBert, 0750);
    make(src("bert/letter"), kBert, 0640, "Bert's");
    make(dir.filePath("dest"), kAnna, 0755);
    const QString entry = "u:" + QString::number(kAnna) + ":rwx";
    ASSERT_EQ(QProcess::execute("setfacl", {"-d", "-m", entry, dir.filePath("dest")}), 0)
        << "the file system takes no ACLs";
    ASSERT_TRUE(copy("bert/letter").ok());
    EXPECT_TRUE(run.finishFolders().isEmpty());
    EXPECT_FALSE(readableBy(kAnna, kept("bert/letter")));
    for (const QString& made : {kept("bert/letter"), kept("bert"), kept()}) {
        EXPECT_LT(::getxattr(bytesOf(made).constData(), "system.posix_acl_access", nullptr, 0), 0)
            << made.toStdString();
    }
}

// Anna owns the kept folder the run holds for her folder's files: she moves
// it out of the backup into her home while the run copies into it. The rest
// of the folder's copies, root's private file among them, are failed copies
// that say so, and none lands in her home.
TEST_F(RootRace, AHeldFolderMovedOutOfTheBackupTakesNoFurtherCopy) {
    make(src(), 0, 0755);
    make(src("anna"), kAnna, 0755);
    make(src("anna/docs"), kAnna, 0755);
    make(src("anna/docs/1"), kAnna, 0644, "1");
    make(src("anna/docs/2"), 0, 0600, "root's");
    make(dir.filePath("home"), kAnna, 0755);
    keptBefore({"", "anna", "anna/docs"});
    int copies = 0;
    platform::SetBeforeCopyStep([&](const QString&) {
        if (++copies != 2) return;
        const int status = ExitStatusAs(kAnna, kAnna, [&] {
            return ::rename(bytesOf(kept("anna/docs")).constData(), bytesOf(dir.filePath("home/docs")).constData());
        });
        ASSERT_EQ(status, 0) << "she could not move her kept folder";
    });
    ASSERT_TRUE(copy("anna/docs/1").ok());
    const platform::CopyOutcome second = copy("anna/docs/2");
    EXPECT_EQ(second.result, platform::CopyResult::LeavesFolder);
    EXPECT_EQ(second.description,
              "the backup folder " + src("anna/docs").mid(1) + " was moved or replaced while the run copied into it");
    EXPECT_FALSE(QFile::exists(dir.filePath("home/docs/2")));
}

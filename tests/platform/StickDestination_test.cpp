// A destination that cannot hold what a copy has (a FAT or exFAT stick):
// bits and owners it refuses are left off and named once, as no error of
// the run; links and names it refuses are failed copies with plain reasons;
// run as root, a disk that hands what the run makes to another user is no
// destination at all.
#include "platform/DestinationLimits.h"
#include "platform/FileCopy.h"
#include "support/AsOrdinaryUser.h"
#include "support/ExfatDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray bytesOf(const QString& path) { return QFile::encodeName(path); }
void write(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(bytesOf(path).constData(), mode), 0);
}
struct stat statOf(const QString& path) {
    struct stat st {};
    ::lstat(bytesOf(path).constData(), &st);
    return st;
}
// The destination refuses as a stick does while the test runs.
struct Limits {
    explicit Limits(const platform::DestinationLimits& limits) { platform::SetDestinationLimits(limits); }
    ~Limits() { platform::SetDestinationLimits({}); }
};
platform::DestinationLimits limits(bool specialBits, bool modes, bool owners, bool links, bool names) {
    platform::DestinationLimits l;
    l.refusesSpecialBits = specialBits;
    l.refusesModes = modes;
    l.refusesOwners = owners;
    l.refusesLinks = links;
    l.refusesNames = names;
    return l;
}
}  // namespace

// What a copy keeps, what the run notes as lost, and which copies fail, on
// a destination that refuses each thing a stick refuses.
TEST(StickDestination, WhatTheDiskCannotHoldIsLeftOffOrAFailedCopyInPlainWords) {
    struct Case {
        const char* what;
        platform::DestinationLimits limits;
        const char* name;  // the source's name; "->" starts a link
        mode_t mode;
        uid_t owner;
        bool copied;
        mode_t copyMode;  // of a copied file
        unsigned lost;
        const char* reason;  // of a failed copy
    };
    const Case cases[] = {
        {"set-user-ID program", limits(true, false, false, false, false), "prog", 04755, 0, true, 0755,
         platform::LostSpecialBits, ""},
        {"plain file, bits taken", limits(true, false, false, false, false), "plain", 0640, 0, true, 0640, 0, ""},
        {"no modes at all", limits(false, true, false, false, false), "private", 02750, 0, true, 0600,
         platform::LostPermissionBits | platform::LostSpecialBits, ""},
        {"another user's set-group-ID file, owners refused", limits(false, false, true, false, false), "hers", 02755,
         kAnna, true, 0755, platform::LostOwners, ""},
        {"a link", limits(false, false, false, true, false), "->target", 0, 0, false, 0, 0,
         "the destination cannot hold symbolic links"},
        {"a colon", limits(false, false, false, false, true), "a:b", 0644, 0, false, 0, 0,
         "the destination does not accept the name 'a:b'"},
        {"a trailing dot", limits(false, false, false, false, true), "notes.", 0644, 0, false, 0, 0,
         "the destination does not accept the name 'notes.'"},
        {"a trailing space", limits(false, false, false, false, true), "notes ", 0644, 0, false, 0, 0,
         "the destination does not accept the name 'notes '"},
        {"a plain name", limits(false, false, false, false, true), "notes.txt", 0644, 0, true, 0644, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner != 0 && ::geteuid() != 0) {
            std::printf("skipped case '%s': needs root to give the file to another user\n", c.what);
            continue;
        }
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("src");
        QString name = QString::fromUtf8(c.name);
        if (name.startsWith("->")) {
            name = name.mid(2);
            ASSERT_EQ(::symlink("elsewhere", bytesOf(dir.filePath("src/") + name).constData()), 0);
        } else {
            write(dir.filePath("src/") + name, "data", 0600);
            if (c.owner != 0) {
                ASSERT_EQ(::chown(bytesOf(dir.filePath("src/") + name).constData(), c.owner, c.owner), 0);
            }
            ASSERT_EQ(::chmod(bytesOf(dir.filePath("src/") + name).constData(), c.mode), 0);
        }
        QDir(dir.path()).mkpath("stick");
        const Limits stick(c.limits);
        platform::CopyRun run;
        const platform::CopyOutcome out =
            platform::CopyFileBelow(dir.filePath("src/") + name, dir.filePath("stick"), "kept", name, &run);
        EXPECT_EQ(out.ok(), c.copied) << out.description.toStdString();
        EXPECT_EQ(run.lostOnDestination, c.lost);
        if (c.copied) {
            EXPECT_EQ(statOf(dir.filePath("stick/kept/") + name).st_mode & 07777, c.copyMode);
        } else {
            EXPECT_EQ(out.description.toStdString(), c.reason);
            EXPECT_FALSE(QFile::exists(dir.filePath("stick/kept/") + name));
        }
    }
}

// A kept folder of a sticky or set-group-ID source folder (/tmp, a shared
// project folder) is no error on a disk without those bits; a name a stick
// refuses as a folder level is a failed copy that says so.
TEST(StickDestination, KeptFoldersLoseTheBitsTheDiskRefusesAndNameTheirRefusedNames) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("src/shared");
    QDir(dir.path()).mkpath("src/odd:name");
    ASSERT_EQ(::chmod(bytesOf(dir.filePath("src/shared")).constData(), 01777), 0);
    write(dir.filePath("src/shared/a"), "a");
    write(dir.filePath("src/odd:name/b"), "b");
    QDir(dir.path()).mkpath("stick");
    const Limits stick(limits(true, false, false, false, true));
    platform::CopyRun run;
    run.mirrorSourceFolders = true;
    const QString relative = dir.filePath("src/shared").mid(1);
    ASSERT_TRUE(platform::CopyFileBelow(dir.filePath("src/shared/a"), dir.filePath("stick"), relative, "a", &run).ok());
    const platform::CopyOutcome odd = platform::CopyFileBelow(dir.filePath("src/odd:name/b"), dir.filePath("stick"),
                                                              dir.filePath("src/odd:name").mid(1), "b", &run);
    EXPECT_EQ(odd.result, platform::CopyResult::FolderFailed);
    EXPECT_EQ(odd.description.toStdString(), "the destination does not accept the name 'odd:name'");
    EXPECT_TRUE(run.finishFolders().isEmpty());
    EXPECT_EQ(run.lostOnDestination, unsigned(platform::LostSpecialBits));
    EXPECT_EQ(statOf(dir.filePath("stick/") + relative).st_mode & 07777, 0777);
}

// Run as root, the folders and files the run makes are judged as the disk
// reports them once made: a stick mounted for a user, or one that shows
// everything open to all, is no destination, on the first run as on every
// later one; mounted for root alone, it is.
TEST(StickDestination, RootUsesNoDiskThatHandsWhatItMakesToOthers) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the rule is a root run's";
    struct Case {
        const char* options;
        const char* level;
        const char* reason;  // empty: the backup folder opens
    };
    const Case cases[] = {
        {"", "", "the disk lets other users write in its folders"},
        {"", "20240101", "the disk lets other users write in its folders"},
        {"uid=4242,gid=4242,umask=077", "", "the disk gives its folders to user 4242"},
        {"uid=4242,gid=4242,umask=077", "20240101", "the disk gives its folders to user 4242"},
        {"umask=077", "", ""},
        {"umask=077", "20240101", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + c.level);
        ExfatDisk disk(QString::fromLatin1(c.options));
        if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
        for (int attempt = 0; attempt < 2; ++attempt) {
            platform::CopyRun run;
            int error = 0;
            const bool opened = run.openBackupFolder(disk.path(), QString::fromLatin1(c.level), error);
            EXPECT_EQ(opened, *c.reason == '\0') << run.backupFolderReason.toStdString();
            if (*c.reason) {
                EXPECT_EQ(run.backupFolderReason.toStdString(), c.reason);
            }
        }
        // The judgement leaves nothing behind, and a refused disk no folder.
        const QStringList left = QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, *c.reason || !*c.level ? QStringList() : QStringList{QString::fromLatin1(c.level)});
    }
}

// An ordinary user's run onto her own stick keeps every byte, with the bits
// the real exFAT driver refuses left off and named, and says in plain words
// which links and names it cannot hold.
TEST(StickDestination, ARealExfatStickTakesTheCopiesWithoutTheBitsItRefuses) {
    ExfatDisk disk(QStringLiteral("uid=4242,gid=4242"));
    if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(bytesOf(dir.path()).constData(), 0755), 0);
    write(dir.filePath("prog"), "#!/bin/sh\n", 04755);
    ASSERT_EQ(::symlink("prog", bytesOf(dir.filePath("lnk")).constData()), 0);
    write(dir.filePath("what?"), "q");
    for (const char* name : {"prog", "lnk", "what?"})
        ASSERT_EQ(::lchown(bytesOf(dir.filePath(name)).constData(), kAnna, kAnna), 0);
    ASSERT_EQ(::chmod(bytesOf(dir.filePath("prog")).constData(), 04755), 0);  // the change of owner cleared it
    const auto copy = [&](const char* name, platform::CopyRun& run) {
        return platform::CopyFileBelow(dir.filePath(name), disk.path(), "", QString::fromLatin1(name), &run);
    };
    const int status = ExitStatusAs(kAnna, kAnna, [&] {
        platform::CopyRun run;
        const bool prog = copy("prog", run).ok();
        const bool link = copy("lnk", run).description == "the destination cannot hold symbolic links";
        const bool name = copy("what?", run).description == "the destination does not accept the name 'what?'";
        return (prog ? 0 : 1) | (link ? 0 : 2) | (name ? 0 : 4) |
               ((run.lostOnDestination & platform::LostSpecialBits) ? 0 : 8);
    });
    EXPECT_EQ(status, 0) << "1: not copied, 2: link, 4: name, 8: lost bits not noted";
    QFile copied(disk.path("prog"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "#!/bin/sh\n");
}

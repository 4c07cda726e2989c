// Data files held open in a held folder: what an open finds in the file's
// place, whether the name still holds the open file, and an append that runs
// out of space.
#include "platform/HeldDataFile.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <functional>

namespace {

using Failure = platform::HeldDataFile::Failure;

// Returns "<unreadable>" when the file cannot be opened, so a case can tell a missing file or a
// dangling link's target apart from an empty file.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(data) == data.size()) << path.toStdString();
}

}  // namespace

// Each case builds one kind of entry at the data file's name, opens it, and checks the outcome,
// the reason text and what the file or link target holds afterwards.
TEST(HeldDataFile, OnlyARegularFileIsOpenedAndAMissingOneIsMade) {
    QTemporaryDir dir;
    const QString path = dir.filePath("D200304.dat");
    const QString target = dir.filePath("target");
    platform::HeldFolder folder;
    ASSERT_TRUE(folder.open(dir.path(), nullptr));
    const struct Case {
        const char* what;
        std::function<void()> make;
        bool create;
        Failure failure;
        QString why;
        const QString* checked;  // the file read afterwards (nullptr: none)
        QByteArray content;
    } cases[] = {
        {"missing: made", [] {}, true, Failure::None, "", &path, "\r\n"},
        {"missing, not to be made", [] {}, false, Failure::Missing, "No such file or directory", &path, "<unreadable>"},
        {"a file: kept as it is", [&] { write(path, "old\r\n"); }, true, Failure::None, "", &path, "old\r\n"},
        // Nothing is made or written through a link.
        {"a link to a file",
         [&] {
             write(target, "t");
             QFile::link(target, path);
         },
         true, Failure::Link, "Is a symbolic link", &target, "t"},
        {"a link to nowhere", [&] { QFile::link(target, path); }, true, Failure::Link, "Is a symbolic link", &target,
         "<unreadable>"},
        {"a FIFO: not waited for", [&] { ::mkfifo(QFile::encodeName(path).constData(), 0644); }, true,
         Failure::NotRegular, "Not a regular file", nullptr, ""},
        {"a folder", [&] { QDir().mkdir(path); }, true, Failure::NotRegular, "Not a regular file", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left (a file, a link, a folder, the target) so every
        // case starts with nothing at either name.
        QFile::remove(path);
        QDir().rmdir(path);
        QFile::remove(target);
        c.make();
        platform::HeldDataFile file;
        QString why;
        // open succeeds exactly when no failure is expected; the first case shows a file made anew
        // gets the "\r\n" passed here as its content.
        EXPECT_EQ(file.open(folder, path, c.create, "\r\n", &why), c.failure == Failure::None);
        EXPECT_EQ(file.failure(), c.failure);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(file.isOpen(), c.failure == Failure::None);
        // For the link cases the target is read, showing nothing was made or written through the
        // link: it keeps "t" or stays absent.
        if (c.checked) {
            EXPECT_EQ(read(*c.checked), c.content);
        }
    }
}

TEST(HeldDataFile, KnowsWhenItsNameHoldsAnotherFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("D200304.dat");
    const QString moved = dir.filePath("moved");
    const struct Case {
        const char* what;
        std::function<bool()> change;
        bool stillNamed;
        qint64 size;  // what the status call found
    } cases[] = {
        {"left alone", [] { return true; }, true, 2},
        {"grown by another program",
         [&] {
             QFile other(path);
             return other.open(QIODevice::Append) && other.write("x\r\n") == 3;
         },
         true, 5},
        {"saved anew under its name", [&] { return QFile::rename(path, moved) && QFile::copy(moved, path); }, false, 2},
        {"deleted", [&] { return QFile::remove(path); }, false, -1},
        {"a link to it in its place", [&] { return QFile::rename(path, moved) && QFile::link(moved, path); }, false,
         qint64(moved.toUtf8().size())},
    };
    platform::HeldFolder folder;
    ASSERT_TRUE(folder.open(dir.path(), nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly made two-byte "\r\n" file, which is why "left alone"
        // expects size 2.
        QFile::remove(path);
        QFile::remove(moved);
        platform::HeldDataFile file;
        ASSERT_TRUE(file.open(folder, path, true, "\r\n", nullptr));
        ASSERT_TRUE(c.change());
        platform::FileStamp now;
        // Preset to -1 so the deleted case, where no status can be found, still expects -1.
        now.size = -1;
        EXPECT_EQ(file.stillNamed(folder, now), c.stillNamed);
        // The link case expects the byte length of the moved path, the size a status call reports
        // for the link itself, so the name is checked without following it.
        EXPECT_EQ(now.size, c.size);
    }
}

TEST(HeldDataFile, AnAppendThatRunsOutOfSpaceLeavesNoPartOfItBehind) {
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs to fill";
    platform::HeldFolder folder;
    ASSERT_TRUE(folder.open(disk.path(""), nullptr));
    const QString path = disk.path("D200304.dat");
    // The file's last page has room for a few bytes of the record only.
    const QByteArray old = "\r\n" + QByteArray(4090, 'x') + "\r\n";
    // old is 2 + 4090 + 2 = 4094 bytes, so with 4096-byte pages only 2 bytes remain in the last
    // one, far short of the 200-byte record.
    write(path, old);
    platform::HeldDataFile file;
    ASSERT_TRUE(file.open(folder, path, true, "\r\n", nullptr));
    // Filled only after the open, so the open succeeds and only the append meets the full disk.
    disk.fill();
    QString why;
    // The second argument is the file's length before the append, 4094; reading the file back must
    // give exactly old.
    EXPECT_FALSE(file.append(QByteArray(200, 'r'), old.size(), &why));
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(read(path), old);
}

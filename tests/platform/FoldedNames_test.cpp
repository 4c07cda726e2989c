// Names that differ only in case on a destination that does not tell them
// apart (an exFAT stick): two originals never share one copy, within one
// run or across runs, and a file renamed by its case alone takes its old
// copy's place under the new spelling.
#include "platform/FoldedNames.h"
#include "platform/FileCopy.h"
#include "support/ExfatDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
}  // namespace

TEST(FoldedNames, ANameWithItsCaseSwapped) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"Case.txt", "cASE.TXT"},
        {"2024-01", ""},
        {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89"},  // été
        {"\xff"
         "a",
         "\xff"
         "A"},  // not UTF-8: the byte stays
    };
    for (const auto& [name, swapped] : cases) EXPECT_EQ(platform::CaseSwapped(name), swapped) << name.toStdString();
    EXPECT_EQ(platform::FoldedKey("Case.TXT"), platform::FoldedKey("case.txt"));
    EXPECT_NE(platform::FoldedKey("\xff"
                                  "a"),
              platform::FoldedKey("\xfe"
                                  "a"));
}

namespace {
// A run that copies into an exFAT disk, as root onto a stick mounted for root.
class FoldingDestination : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
    }
    // Copies src/<relative> into the disk: keeping its folder, or flat.
    platform::CopyOutcome copy(const QString& relative, bool keep = true) {
        const QString source = dir.filePath("src/" + relative);
        const QString name = source.mid(source.lastIndexOf('/') + 1);
        const QString folder = keep ? source.left(source.lastIndexOf('/')).mid(1) : QString();
        return platform::CopyFileBelow(source, disk.path(), folder, name, run.get());
    }
    QString kept(const QString& relative = {}) const { return disk.path() + dir.filePath("src/" + relative); }
    void nextRun() {
        run->finishFolders();
        run = std::make_unique<platform::CopyRun>();
        run->mirrorSourceFolders = true;
    }
    ExfatDisk disk{QStringLiteral("umask=077")};
    QTemporaryDir dir;
    std::unique_ptr<platform::CopyRun> run = std::make_unique<platform::CopyRun>();
};
}  // namespace

TEST_F(FoldingDestination, TwoOriginalsNeverShareOneCopy) {
    WriteTestFile(dir.filePath("src/Case.txt"), "upper");
    WriteTestFile(dir.filePath("src/case.txt"), "lower");
    run->mirrorSourceFolders = true;
    ASSERT_TRUE(copy("Case.txt").ok());
    const platform::CopyOutcome second = copy("case.txt");
    EXPECT_EQ(second.result, platform::CopyResult::NameClash);
    EXPECT_EQ(second.description, "the destination does not tell the names of '" + dir.filePath("src/Case.txt") +
                                      "' and '" + dir.filePath("src/case.txt") + "' apart");
    EXPECT_EQ(entries(kept()), QStringList{"Case.txt"});
    EXPECT_EQ(ReadTestFile(kept("Case.txt")), "upper");

    // The next run: the same, whichever comes first.
    nextRun();
    EXPECT_EQ(copy("case.txt").result, platform::CopyResult::NameClash);
    EXPECT_TRUE(copy("Case.txt").ok());
    EXPECT_EQ(ReadTestFile(kept("Case.txt")), "upper");
}

TEST_F(FoldingDestination, AFileRenamedByItsCaseAloneTakesItsOldCopysPlace) {
    WriteTestFile(dir.filePath("src/Report.txt"), "first");
    run->mirrorSourceFolders = true;
    ASSERT_TRUE(copy("Report.txt").ok());
    ASSERT_TRUE(QFile::rename(dir.filePath("src/Report.txt"), dir.filePath("src/report.txt")));
    WriteTestFile(dir.filePath("src/report.txt"), "second");
    nextRun();
    const platform::CopyOutcome renamed = copy("report.txt");
    ASSERT_TRUE(renamed.ok()) << renamed.description.toStdString();
    EXPECT_EQ(entries(kept()), QStringList{"report.txt"});
    EXPECT_EQ(ReadTestFile(kept("report.txt")), "second");
}

TEST_F(FoldingDestination, FoldersOfTwoSpellingsAreTwoOriginalsAndARenamedOneFollows) {
    WriteTestFile(dir.filePath("src/Docs/a.txt"), "Docs");
    WriteTestFile(dir.filePath("src/docs/a.txt"), "docs");
    run->mirrorSourceFolders = true;
    ASSERT_TRUE(copy("Docs/a.txt").ok());
    const platform::CopyOutcome second = copy("docs/a.txt");
    EXPECT_EQ(second.result, platform::CopyResult::NameClash);
    EXPECT_EQ(second.description, "the destination does not tell the names of '" + dir.filePath("src/Docs") +
                                      "' and '" + dir.filePath("src/docs") + "' apart");
    EXPECT_EQ(ReadTestFile(kept("Docs/a.txt")), "Docs");

    // Docs goes, and docs is copied into the kept folder under its own spelling.
    ASSERT_TRUE(QDir(dir.filePath("src/Docs")).removeRecursively());
    nextRun();
    const platform::CopyOutcome renamed = copy("docs/a.txt");
    ASSERT_TRUE(renamed.ok()) << renamed.description.toStdString();
    EXPECT_EQ(entries(kept()), QStringList{"docs"});
    EXPECT_EQ(ReadTestFile(kept("docs/a.txt")), "docs");
}

// Without kept paths every copy lands in one folder: one of another folder
// and another spelling is a failed copy too, and so is one that would take
// the place of the run's own lists.
TEST_F(FoldingDestination, FlatCopiesOfTwoSpellingsAndTheRunsOwnLists) {
    WriteTestFile(dir.filePath("src/a/Notes.txt"), "a");
    WriteTestFile(dir.filePath("src/b/notes.txt"), "b");
    WriteTestFile(dir.filePath("src/c/_FILES.TXT"), "c");
    WriteTestFile(disk.path("_files.txt"), "the run's list");
    run->noteOwnFile("_files.txt", disk.path("_files.txt"));
    ASSERT_TRUE(copy("a/Notes.txt", false).ok());
    const platform::CopyOutcome second = copy("b/notes.txt", false);
    EXPECT_EQ(second.result, platform::CopyResult::NameClash);
    EXPECT_TRUE(second.description.contains(dir.filePath("src/a/Notes.txt")));
    const platform::CopyOutcome list = copy("c/_FILES.TXT", false);
    EXPECT_EQ(list.result, platform::CopyResult::NameClash);
    EXPECT_TRUE(list.description.contains(disk.path("_files.txt")));
    EXPECT_EQ(ReadTestFile(disk.path("Notes.txt")), "a");
    EXPECT_EQ(ReadTestFile(disk.path("_files.txt")), "the run's list");
}

// The finder's test: an entry is a file's copy only under its own spelling.
TEST_F(FoldingDestination, AnEntryIsNamedAsStoredOnlyUnderItsOwnSpelling) {
    WriteTestFile(disk.path("Case.txt"), "x");
    EXPECT_TRUE(platform::NamedAsStored(disk.path("Case.txt")));
    EXPECT_FALSE(platform::NamedAsStored(disk.path("case.txt")));
    WriteTestFile(dir.filePath("case.txt"), "y");
    WriteTestFile(dir.filePath("Case.txt"), "z");
    EXPECT_TRUE(platform::NamedAsStored(dir.filePath("case.txt")));
    EXPECT_TRUE(platform::NamedAsStored(dir.filePath("123")));
}

// The link rule and the walk that applies it: run as root, a link is followed
// only where root owns it in a folder root alone may write, never a magic
// link of /proc; an ordinary user follows every link but a stranger's in a
// shared sticky folder. Each level of a path is the one the walk looked at,
// whatever is swapped meanwhile, and ".." goes back to the level it came from.
#include "platform/TrustedLinks.h"
#include "support/AsOrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

void makeLink(const QString& target, const QString& link, uid_t owner) {
    ASSERT_EQ(::symlink(encoded(target).constData(), encoded(link).constData()), 0);
    ASSERT_EQ(::lchown(encoded(link).constData(), owner, owner), 0);
}

void giveTo(const QString& path, uid_t owner, mode_t mode) {
    ASSERT_EQ(::chown(encoded(path).constData(), owner, owner), 0);
    ASSERT_EQ(::chmod(encoded(path).constData(), mode), 0);
}

bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Calls step with each level the walk enters while it lives.
class WalkStep {
public:
    explicit WalkStep(std::function<void(const QString&)> step) { platform::SetTrustedWalkStep(std::move(step)); }
    ~WalkStep() { platform::SetTrustedWalkStep({}); }
};

class TrustedLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root: the rule is root's, and links are given to other users";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(path("real/inner")));
        QFile file(path("real/inner/file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Root's own folder, which nobody else may write in.
        ASSERT_TRUE(QDir().mkpath(path("secret")));
        giveTo(path("secret"), 0, 0700);
        // The folder and everything in it may be reached by the ordinary users.
        ::chmod(encoded(dir.path()).constData(), 0755);
    }
    QString path(const QString& relative) const { return dir.path() + '/' + relative; }
    QTemporaryDir dir;
};

}  // namespace

// Who may follow a link: root only its own in a folder it alone may write,
// and no magic link; an ordinary user every link but a stranger's in a
// sticky folder everybody may write.
TEST(LinkRefusal, WhoFollowsWhichLink) {
    const struct {
        const char* name;
        uid_t runner, linkOwner, folderOwner;
        mode_t folderMode;
        bool magic;
        const char* reason;  // after the link's path; "" when followed
    } cases[] = {
        {"root's link in root's folder", 0, 0, 0, 0755, false, ""},
        {"her link in root's folder", 0, kAnna, 0, 0755, false, " is a link owned by 4242"},
        {"root's link in her folder", 0, 0, kAnna, 0755, false, " is a link in a folder owned by 4242"},
        {"root's link where the group may write", 0, 0, 0, 0775, false, " is a link in a folder other users may write"},
        {"root's link in /tmp", 0, 0, 0, 01777, false, " is a link in a folder other users may write"},
        {"root's magic link", 0, 0, 0, 0555, true, " is a link of a process, which is not followed"},
        {"she follows another user's link", kAnna, kBert, kBert, 0755, false, ""},
        {"she follows root's link in /tmp", kAnna, 0, 0, 01777, false, ""},
        {"she follows her own link in /tmp", kAnna, kAnna, 0, 01777, false, ""},
        {"she follows a magic link", kAnna, kAnna, kAnna, 0555, true, ""},
        {"a stranger's link in /tmp", kAnna, kBert, 0, 01777, false,
         " is a link owned by 4343 in a folder every user may write"},
        {"a stranger's link, not sticky", kAnna, kBert, 0, 0777, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat link {};
        struct stat folder {};
        link.st_uid = c.linkOwner;
        link.st_mode = S_IFLNK | 0777;
        folder.st_uid = c.folderOwner;
        folder.st_mode = S_IFDIR | c.folderMode;
        const QString reason = platform::LinkRefusal(c.runner, link, folder, c.magic, "/x/l");
        EXPECT_EQ(reason, *c.reason ? "/x/l" + QString::fromLatin1(c.reason) : QString());
    }
}

// Run as root, on real folders: the link is judged wherever it lies on the
// path, and its folder with it.
TEST_F(TrustedLinksTest, RootFollowsOnlyLinksItAloneCouldHaveMade) {
    ASSERT_TRUE(QDir().mkpath(path("holder")));
    const struct {
        const char* name;
        uid_t linkOwner, holderOwner;
        mode_t holderMode;
        const char* reached;  // below the test folder
        const char* reason;   // after holder/link; "" when followed
    } cases[] = {
        {"root's link as the folder", 0, 0, 0755, "holder/link", ""},
        {"root's link on the way", 0, 0, 0755, "holder/link/inner/file", ""},
        {"her link as the folder", kAnna, 0, 0755, "holder/link", " is a link owned by 4242"},
        {"her link on the way", kAnna, 0, 0755, "holder/link/inner/file", " is a link owned by 4242"},
        {"her link through dots", kAnna, 0, 0755, "real/../holder/./link/inner", " is a link owned by 4242"},
        {"root's link in her folder", 0, kAnna, 0755, "holder/link/inner/file", " is a link in a folder owned by 4242"},
        {"root's link in a shared folder", 0, 0, 01777, "holder/link/inner/file",
         " is a link in a folder other users may write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("holder/link"));
        makeLink(path("real"), path("holder/link"), c.linkOwner);
        giveTo(path("holder"), c.holderOwner, c.holderMode);
        QString why;
        const int fd = platform::OpenTrustedPath(path(c.reached), O_RDONLY, &why);
        const bool followed = !*c.reason;
        EXPECT_EQ(fd >= 0, followed) << why.toStdString();
        if (fd >= 0) ::close(fd);
        QString refused;
        EXPECT_EQ(platform::RefusedPath(path(c.reached), &refused), !followed);
        if (!followed) {
            EXPECT_EQ(why, path("holder/link") + c.reason);
            EXPECT_EQ(refused, why);
        }
    }
    // A link left unfollowed in the last component is never judged.
    const int fd = platform::OpenTrustedPath(path("holder/link"), O_PATH | O_NOFOLLOW, nullptr);
    EXPECT_GE(fd, 0);
    ::close(fd);
}

// A folder that an access list lets her write is hers to fill with links,
// whatever its mode's owner says.
TEST_F(TrustedLinksTest, RootRefusesItsLinkInAFolderAnAccessListOpensToHer) {
    const QString setfacl = QStandardPaths::findExecutable("setfacl");
    if (setfacl.isEmpty()) GTEST_SKIP() << "needs setfacl to give a folder an access list";
    ASSERT_TRUE(QDir().mkpath(path("holder")));
    makeLink(path("real"), path("holder/link"), 0);
    ASSERT_EQ(QProcess::execute(setfacl, {"-m", "u:4242:rwx", path("holder")}), 0);
    QString why;
    EXPECT_LT(platform::OpenTrustedPath(path("holder/link/inner/file"), O_RDONLY, &why), 0);
    EXPECT_EQ(why, path("holder/link") + " is a link in a folder other users may write");
}

TEST_F(TrustedLinksTest, AnOrdinaryUserFollowsEveryLinkButAStrangersInASharedFolder) {
    ASSERT_TRUE(QDir().mkpath(path("shared")));
    giveTo(path("shared"), 0, 01777);
    makeLink(path("real"), path("bert"), kBert);
    makeLink(path("real"), path("shared/bert"), kBert);
    makeLink(path("real"), path("shared/anna"), kAnna);
    const struct {
        const char* reached;
        bool followed;
    } cases[] = {{"bert/inner/file", true}, {"shared/anna/inner/file", true}, {"shared/bert/inner/file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        const QString reached = path(c.reached);
        EXPECT_EQ(ExitStatusAs(kAnna, kAnna,
                               [&] {
                                   const int fd = platform::OpenTrustedPath(reached, O_RDONLY, nullptr);
                                   return fd >= 0 ? 0 : errno == ELOOP ? 1 : 2;
                               }),
                  c.followed ? 0 : 1);
    }
}

// She swaps her folder for her link (to root's folder, straight or through
// /proc) right after the walk entered it: whatever the walk does next, it
// does in the folder it holds, and nothing reaches root's folder.
TEST_F(TrustedLinksTest, EachLevelIsTheOneTheWalkLookedAt) {
    ASSERT_TRUE(QDir().mkpath(path("anna/disk/backup")));
    for (const char* own : {"anna", "anna/disk", "anna/disk/backup"}) giveTo(path(own), kAnna, 0755);
    enum class Op { Open, FolderOf, Make };
    const struct {
        const char* name;
        Op op;
        QString target;
    } cases[] = {
        {"a file made", Op::Open, path("secret")},
        {"a file made, through /proc", Op::Open, "/proc/self/root" + path("secret")},
        {"a folder held for a save", Op::FolderOf, path("secret")},
        {"missing levels made", Op::Make, path("secret")},
        {"missing levels made, through /proc", Op::Make, "/proc/self/root" + path("secret")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool swapped = false;
        const WalkStep step([&](const QString& entered) {
            if (entered != path("anna/disk") || swapped) return;
            swapped = QDir().rename(path("anna/disk"), path("anna/disk-real"));
            makeLink(c.target, path("anna/disk"), kAnna);
        });
        const QString reached = path("anna/disk/backup/made");
        QString why;
        int fd = -1;
        QByteArray name;
        switch (c.op) {
        case Op::Open: fd = platform::OpenTrustedPath(reached, O_WRONLY | O_CREAT, &why, 0600); break;
        case Op::FolderOf:
            fd = platform::OpenTrustedFolderOf(reached, name, &why);
            if (fd >= 0) ::close(::openat(fd, name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW, 0600));
            break;
        case Op::Make: fd = platform::MakeTrustedFolder(reached, 0700, &why); break;
        }
        EXPECT_TRUE(swapped);
        EXPECT_GE(fd, 0) << why.toStdString();
        if (fd >= 0) ::close(fd);
        EXPECT_TRUE(exists(path("anna/disk-real/backup/made")));
        EXPECT_EQ(entriesOf(path("secret")), QStringList());
        QFile::remove(path("anna/disk"));
        ::remove(encoded(path("anna/disk-real/backup/made")).constData());
        ASSERT_TRUE(QDir().rename(path("anna/disk-real"), path("anna/disk")));
    }
}

// ".." goes back to the level the walk came from: through a link, to the
// folder above its target; after a missing level, to the folder that lacks
// it, where the next link is judged as any other.
TEST_F(TrustedLinksTest, DotDotGoesBackToTheLevelTheWalkCameFrom) {
    ASSERT_TRUE(QDir().mkpath(path("m")));
    makeLink(path("secret"), path("m/hers"), kAnna);
    makeLink(path("real/inner"), path("m/roots"), 0);
    const struct {
        const char* name;
        const char* made;      // made as a folder, below the test folder
        const char* expected;  // what then exists, or "" when refused
    } cases[] = {
        {"a missing level, then her link", "m/missing/../hers/sub", ""},
        {"a missing level, then root's link", "m/missing/../roots/sub", "real/inner/sub"},
        {"back from a link's target", "m/roots/../made", "real/made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const int fd = platform::MakeTrustedFolder(path(c.made), 0700, &why);
        EXPECT_EQ(fd >= 0, *c.expected != 0) << why.toStdString();
        if (fd >= 0) ::close(fd);
        if (*c.expected)
            EXPECT_TRUE(exists(path(c.expected)));
        else
            EXPECT_EQ(why, path("m/hers") + " is a link owned by 4242");
        EXPECT_EQ(entriesOf(path("secret")), QStringList());
    }
    // Above the root is the root.
    const int top = platform::OpenTrustedPath(path("m/" + QString("../").repeated(40)), O_PATH | O_DIRECTORY, nullptr);
    struct stat held {};
    struct stat root {};
    ASSERT_EQ(::fstat(top, &held), 0);
    ::close(top);
    ASSERT_EQ(::stat("/", &root), 0);
    EXPECT_EQ(held.st_ino, root.st_ino);
    // An open does not make the missing level: it is missing, as for the kernel.
    EXPECT_LT(platform::OpenTrustedPath(path("m/gone/../hers/file"), O_WRONLY | O_CREAT, nullptr, 0600), 0);
    EXPECT_EQ(errno, ENOENT);
    // A relative path starts in the working folder.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("m")));
    QString why;
    const int fd = platform::OpenTrustedPath("roots/../inner/file", O_RDONLY, &why);
    EXPECT_GE(fd, 0) << why.toStdString();
    if (fd >= 0) ::close(fd);
    EXPECT_LT(platform::OpenTrustedPath("hers/x", O_RDONLY, &why), 0);
    EXPECT_EQ(why, path("m/hers") + " is a link owned by 4242");
    QDir::setCurrent(old);
}

// Run as root, a link of a process is never followed, even root's own; an
// ordinary user follows it by its text.
TEST_F(TrustedLinksTest, MagicLinksOfProcessesAreNotRootsToFollow) {
    makeLink("/proc/self/root" + path("secret"), path("roots"), 0);
    QFile file(path("secret/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString pid = QString::number(::getpid());
    QString why;
    EXPECT_LT(platform::OpenTrustedPath(path("roots/file"), O_RDONLY, &why), 0);
    EXPECT_EQ(why, "/proc/" + pid + "/root is a link of a process, which is not followed");
    // Her own process's root: hers, and her own to follow.
    giveTo(path("secret"), kAnna, 0700);
    const QString reached = "/proc/self/root" + path("secret/file");
    EXPECT_EQ(ExitStatusAs(kAnna, kAnna,
                           [&] {
                               const int fd = platform::OpenTrustedPath(reached, O_RDONLY, nullptr);
                               return fd >= 0 ? 0 : 1;
                           }),
              0);
}

// Missing levels are made one by one from the level above, under the rule.
TEST_F(TrustedLinksTest, MissingLevelsAreMadeAlongTheRule) {
    makeLink(path("real"), path("roots"), 0);
    makeLink(path("secret"), path("hers"), kAnna);
    QFile file(path("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        const char* name;
        const char* made;
        const char* expected;  // the folder that then exists, "" when none
        int error;
    } cases[] = {
        {"every level", "a/b/c", "a/b/c", 0},
        {"through root's link", "roots/x/y", "real/x/y", 0},
        {"through her link", "hers/x/y", "", ELOOP},
        {"a file in the way", "plain/x", "", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const int fd = platform::MakeTrustedFolder(path(c.made), 0750, &why);
        const int error = fd < 0 ? errno : 0;
        EXPECT_EQ(error, c.error) << why.toStdString();
        if (fd >= 0) ::close(fd);
        if (*c.expected) {
            struct stat st {};
            ASSERT_EQ(::stat(encoded(path(c.expected)).constData(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0750u & ~mode_t(::umask(::umask(0))));
        }
    }
    EXPECT_EQ(entriesOf(path("secret")), QStringList());
}

// What a read found, told without a second look at the path.
TEST_F(TrustedLinksTest, AReadTellsMissingFromFailedAndRefused) {
    makeLink(path("nowhere"), path("dangling"), 0);
    makeLink(path("real/inner/file"), path("hers"), kAnna);
    ASSERT_EQ(::mkfifo(encoded(path("fifo")).constData(), 0600), 0);
    const struct {
        const char* name;
        const char* read;
        platform::TrustedRead expected;
    } cases[] = {
        {"a file", "real/inner/file", platform::TrustedRead::Read},
        {"nothing there", "real/none", platform::TrustedRead::Missing},
        {"no folder there", "none/file", platform::TrustedRead::Missing},
        {"a link to nothing", "dangling", platform::TrustedRead::Failed},
        {"a FIFO, not waited for", "fifo", platform::TrustedRead::Failed},
        {"a folder", "real", platform::TrustedRead::Failed},
        {"her link", "hers", platform::TrustedRead::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data;
        QString why;
        EXPECT_EQ(platform::ReadTrustedFile(path(c.read), data, &why), c.expected) << why.toStdString();
    }
}

// A save through links finds the folder and name at the end of the chain.
TEST_F(TrustedLinksTest, TheFolderOfTheEndOfAChain) {
    makeLink("inner/file", path("real/first"), 0);
    makeLink("real/first", path("second"), 0);
    makeLink("loop", path("loop"), 0);
    QByteArray name;
    QString why;
    int fd = platform::OpenTrustedFolderOf(path("second"), name, &why, true);
    ASSERT_GE(fd, 0) << why.toStdString();
    struct stat held {};
    struct stat inner {};
    ASSERT_EQ(::fstat(fd, &held), 0);
    ASSERT_EQ(::stat(encoded(path("real/inner")).constData(), &inner), 0);
    EXPECT_EQ(held.st_ino, inner.st_ino);
    EXPECT_EQ(name, "file");
    ::close(fd);
    // Without following, the link's own folder and name.
    fd = platform::OpenTrustedFolderOf(path("second"), name, &why);
    EXPECT_EQ(name, "second");
    ::close(fd);
    EXPECT_LT(platform::OpenTrustedFolderOf(path("loop"), name, &why, true), 0);
    EXPECT_EQ(errno, ELOOP);
    // A chain that ends at "/" names no file.
    makeLink("/", path("to-root"), 0);
    EXPECT_LT(platform::OpenTrustedFolderOf(path("to-root"), name, &why, true), 0);
    EXPECT_EQ(errno, EISDIR);
}

// Below a folder held open nothing is reached through a link, in one call or
// level by level alike.
TEST(OpenBeneath, NoLinkOnTheWayNorAtTheEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/held/a/b"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/elsewhere/b"));
    ASSERT_EQ(::symlink("../elsewhere", encoded(dir.path() + "/held/to-elsewhere").constData()), 0);
    ASSERT_EQ(::symlink("a/b", encoded(dir.path() + "/held/a/to-b").constData()), 0);
    const int held = ::open(encoded(dir.path() + "/held").constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const struct {
        const char* below;
        int flags;
        int error;  // 0 when opened
    } cases[] = {
        {"a/b", O_RDONLY | O_DIRECTORY, 0},
        {"a/./b/", O_PATH | O_DIRECTORY, 0},
        {"", O_PATH | O_DIRECTORY, 0},
        {"to-elsewhere/b", O_RDONLY | O_DIRECTORY, ELOOP},
        {"a/to-b", O_RDONLY | O_DIRECTORY, ELOOP},
        {"a/to-b", O_PATH, ELOOP},
        {"a/../a/b", O_RDONLY | O_DIRECTORY, EXDEV},
        {"a/none", O_RDONLY | O_DIRECTORY, ENOENT},
    };
    for (const bool levelByLevel : {false, true}) {
        platform::SetOpenedBeneathLevelByLevel(levelByLevel);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.below) + (levelByLevel ? ", level by level" : ", in one call"));
            const int fd = platform::OpenBeneath(held, c.below, c.flags);
            EXPECT_EQ(fd >= 0 ? 0 : errno, c.error);
            if (fd >= 0) ::close(fd);
        }
    }
    platform::SetOpenedBeneathLevelByLevel(false);
    ::close(held);
}

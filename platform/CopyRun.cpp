#include "platform/CopyRun.h"

#include "platform/AppendFile.h"
#include "platform/ByteText.h"
#include "platform/DestinationLimits.h"
#include "platform/TrustedLinks.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// How many folders a run may hold open for the end of the run: the
// process's limit, raised to the most it may have, less room for the rest.
std::size_t keptFolderBudget() {
    static const std::size_t budget = [] {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::size_t(0);
        if (limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            ::getrlimit(RLIMIT_NOFILE, &limit);
        }
        const rlim_t room = 256;
        return limit.rlim_cur == RLIM_INFINITY ? std::size_t(1) << 16
               : limit.rlim_cur > room         ? std::size_t(limit.rlim_cur - room)
                                               : std::size_t(0);
    }();
    return budget;
}

// Notes the backup folder fd (the level relative of the backup folder, which
// stands for the source folder "/" + relative, its status own) as the run
// enters it the first time, and keeps it open to its owner while the run
// copies into it. A folder made now starts with the source folder's bits,
// so a private folder is never open to others; the owner and bits it is to
// have are given at the end (finishFolders).
void noteKeptFolder(int fd, const struct stat& own, const QByteArray& relative, bool made, CopyRun& run) {
    CopyRun::KeptFolder kept;
    kept.device = quint64(own.st_dev);
    kept.inode = quint64(own.st_ino);
    const auto source = run.sourceFolderBits.find(relative);
    if (source != run.sourceFolderBits.end()) {
        kept.hasBits = true;
        kept.bits = source->second;
    }
    mode_t wanted = own.st_mode & 07777;
    if (made && kept.hasBits) wanted = mode_t(kept.bits.mode);
    wanted |= S_IRWXU;
    // A folder that cannot be opened up shows it in the copies that fail;
    // bits the disk cannot hold are given once more at the end.
    if ((own.st_mode & 07777) != wanted) ::fchmod(fd, wanted);
    if (run.keptFoldersHeld < keptFolderBudget()) {
        kept.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (kept.fd >= 0) ++run.keptFoldersHeld;
    }
    run.keptFolders.emplace(relative, kept);
}

// Run as root, whether another user may move the folder (its status st)
// out of the folder it is in (its status parent): she may write in that
// folder, and the folder is hers or she may write in it too.
bool othersMayMove(const struct stat& st, const struct stat& parent) {
    const auto openToOthers = [](const struct stat& s) { return s.st_uid != 0 || (s.st_mode & (S_IWGRP | S_IWOTH)); };
    return RefusesForeignLinks() && openToOthers(st) && openToOthers(parent);
}

CopyOutcome movedFolder(const QByteArray& path) {
    CopyOutcome out = CopyFailure(CopyResult::LeavesFolder, EXDEV);
    out.description =
        "the backup folder " + TextFromBytes(path) + " was moved or replaced while the run copied into it";
    return out;
}

CopyOutcome refusedFolder(const QByteArray& path, const QString& reason) {
    CopyOutcome out = CopyFailure(CopyResult::FolderRefused, EPERM);
    out.description = "the backup folder " + TextFromBytes(path) + " is not used - " + reason;
    return out;
}

// The failure to make or enter the level name, in plain words where the
// destination refused it.
CopyOutcome folderFailure(int error, const QByteArray& name) {
    CopyOutcome out = CopyFailure(CopyResult::FolderFailed, error);
    if (const QString plain = DestinationRefusal(error, name); !plain.isEmpty()) out.description = plain;
    return out;
}

// Where the destination does not tell upper and lower case apart, the
// level name of the open folder parent (the backup folder's relative path
// parentPath, which stands for the source folder "/" + parentPath) may be
// stored under another spelling. It belongs to the source folder of that
// spelling while that one is there (a failed copy naming both); else the
// source folder was renamed, and the kept folder takes the new spelling.
CopyOutcome foldedLevel(int parent, const QByteArray& parentPath, const QByteArray& name, CopyRun& run,
                        bool& respelled) {
    FoldedFolder& folding = run.foldedFolders[parentPath];
    folding.learn(parent, name);
    const QByteArray stored = folding.storedOtherwise(parent, name);
    if (stored.isEmpty()) return {};
    const QByteArray above = '/' + parentPath + (parentPath.isEmpty() ? "" : "/");
    struct stat other {};
    struct stat own {};
    if (::lstat((above + stored).constData(), &other) == 0 && S_ISDIR(other.st_mode) &&
        (::lstat((above + name).constData(), &own) != 0 || own.st_dev != other.st_dev || own.st_ino != other.st_ino)) {
        CopyOutcome out = CopyFailure(CopyResult::NameClash, EEXIST);
        out.description = "the destination does not tell the names of '" + TextFromBytes(above + stored) + "' and '" +
                          TextFromBytes(above + name) + "' apart";
        return out;
    }
    if (!Respell(parent, stored, name)) return folderFailure(errno, name);
    folding.nowStoredAs(name);
    respelled = true;
    return {};
}

}  // namespace

CopyOutcome EnterFolders(Descriptor& folder, const QByteArray& relative, CopyRun* mirrorRun, bool make) {
    QByteArray path;
    struct stat parent {};
    if (mirrorRun) {
        mirrorRun->heldPlacement.clear();
        if (::fstat(folder.fd, &parent) != 0) return CopyFailure(CopyResult::FolderFailed, errno);
    }
    int parentHeld = mirrorRun ? mirrorRun->backupFolder : -1;
    for (const QByteArray& level : relative.split('/')) {
        if (level.isEmpty() || level == ".") continue;
        if (level == "..") return CopyFailure(CopyResult::LeavesFolder, EXDEV);
        const QByteArray parentPath = path;
        path += (path.isEmpty() ? "" : "/") + level;
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(folder.fd, level.constData(), flags);
        bool made = false;
        if (next < 0 && errno == ENOENT && make) {
            made = true;
            if (MakeFolder(folder.fd, level.constData(), mirrorRun ? 0700 : NewFolderMode()) != 0) {
                if (errno != EEXIST) return folderFailure(errno, level);
                made = false;
            }
            next = ::openat(folder.fd, level.constData(), flags);
        }
        if (next < 0) {
            const int error = errno;
            struct stat st {};
            if (::fstatat(folder.fd, level.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                return CopyFailure(CopyResult::LeavesFolder, error);
            return folderFailure(error, level);
        }
        Descriptor opened(next);
        if (!mirrorRun) {
            folder.reset(opened.release());
            continue;
        }
        const auto known = mirrorRun->keptFolders.find(path);
        if (known == mirrorRun->keptFolders.end() && !made) {
            bool respelled = false;
            const CopyOutcome folded = foldedLevel(folder.fd, parentPath, level, *mirrorRun, respelled);
            if (!folded.ok()) return folded;
            // A FUSE driver may no longer serve a folder opened by its old spelling.
            if (respelled) opened.reset(::openat(folder.fd, level.constData(), flags));
            if (opened.fd < 0) return folderFailure(errno, level);
        }
        struct stat st {};
        if (::fstat(opened.fd, &st) != 0) return CopyFailure(CopyResult::FolderFailed, errno);
        if (known != mirrorRun->keptFolders.end()) {
            // Reached by its name again: it must be the folder first noted.
            if (quint64(st.st_dev) != known->second.device || quint64(st.st_ino) != known->second.inode)
                return movedFolder(path);
        } else if (made) {
            mirrorRun->foldedFolders[parentPath].nowStoredAs(level);
            // A disk that gives the folder to a user, or opens it to all,
            // would do the same to every copy; one inherits nobody's access.
            if (const QString why = MadeEntryReason(st, true); !why.isEmpty()) return refusedFolder(path, why);
            if (!DropInheritedAccess(opened.fd, true)) return folderFailure(errno, level);
        } else {
            const auto source = mirrorRun->sourceFolderBits.find(path);
            const QString why =
                ForeignFolderReason(st, source == mirrorRun->sourceFolderBits.end() ? nullptr : &source->second);
            if (!why.isEmpty()) return refusedFolder(path, why);
        }
        if (othersMayMove(st, parent) && parentHeld >= 0)
            mirrorRun->heldPlacement.push_back({parentHeld, level, quint64(st.st_dev), quint64(st.st_ino), path});
        if (known == mirrorRun->keptFolders.end()) noteKeptFolder(opened.fd, st, path, made, *mirrorRun);
        const auto kept = mirrorRun->keptFolders.find(path);
        parentHeld = kept != mirrorRun->keptFolders.end() ? kept->second.fd : -1;
        parent = st;
        folder.reset(opened.release());
    }
    return {};
}

namespace {


// Replaces folder (the open folder root) by the folder below it, without
// following a link on the way; a level that is a link fails with
// SourceLeavesFolder and names it. With bits, each level is opened in turn
// and its owner and bits are noted there (by path without the leading "/"),
// the first time only.
bool enterSourceLevels(Descriptor& folder, const QByteArray& root, const QByteArray& below, CopyOutcome& failed,
                       std::map<QByteArray, FolderBits>* bits = nullptr) {
    if (!bits) {
        const int fd = OpenBeneath(folder.fd, below, O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            folder.reset(fd);
            return true;
        }
        // Why it failed is told apart level by level below.
    }
    QByteArray path = root;
    for (const QByteArray& level : below.split('/')) {
        if (level.isEmpty() || level == ".") continue;
        path += level;
        if (level == "..") {
            failed = CopyFailure(CopyResult::SourceLeavesFolder, EXDEV);
            failed.description = TextFromBytes(path) + " leads out of its listed folder";
            return false;
        }
        const int next = ::openat(folder.fd, level.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;
            struct stat st {};
            if (::fstatat(folder.fd, level.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                failed = CopyFailure(CopyResult::SourceLeavesFolder, ELOOP);
                failed.description = TextFromBytes(path) + " is a link now";
            } else {
                failed = CopyFailure(CopyResult::SourceFailed, error);
            }
            return false;
        }
        folder.reset(next);
        struct stat st {};
        if (bits && !bits->count(path.mid(1)) && ::fstat(folder.fd, &st) == 0)
            bits->emplace(path.mid(1), FolderBitsOf(st));
        path += '/';
    }
    return true;
}

// Notes the owner and bits of root (open as fd, a listed folder) and of every
// folder above it, each the first time only. The folders above a listed
// folder are reached under the same link rule as the listed folder.
void noteListedFolderBits(const QByteArray& root, int fd, CopyRun& run) {
    struct stat st {};
    const QByteArray key = root.mid(1).chopped(root.size() > 1 ? 1 : 0);
    if (!run.sourceFolderBits.count(key) && ::fstat(fd, &st) == 0) run.sourceFolderBits.emplace(key, FolderBitsOf(st));
    for (qsizetype slash = root.indexOf('/', 1); slash >= 0 && slash < root.size() - 1;
         slash = root.indexOf('/', slash + 1)) {
        const QByteArray above = root.left(slash);
        if (run.sourceFolderBits.count(above.mid(1))) continue;
        const int level = OpenTrustedPath(TextFromBytes(above), O_PATH | O_DIRECTORY, nullptr);
        if (level < 0) continue;
        if (::fstat(level, &st) == 0) run.sourceFolderBits.emplace(above.mid(1), FolderBitsOf(st));
        ::close(level);
    }
}

// Run as root, why the disk that holds the open folder would hand the
// folders and files the run makes there to another user: a folder and a
// file made as the copies and kept folders are (private, then gone) are
// judged as the disk reports them. Empty for an ordinary user's run, and
// where the disk keeps them root's and private.
QString madeFilesReason(int folder) {
    if (!RefusesForeignLinks()) return {};
    const QByteArray folderName = TemporaryCopyName();
    struct stat made {};
    if (::mkdirat(folder, folderName.constData(), 0700) == 0) {
        const bool known = ::fstatat(folder, folderName.constData(), &made, AT_SYMLINK_NOFOLLOW) == 0;
        ::unlinkat(folder, folderName.constData(), AT_REMOVEDIR);
        if (const QString why = known ? MadeEntryReason(made, true) : QString(); !why.isEmpty()) return why;
    }
    QByteArray name;
    Descriptor probe(CreateTemporaryCopy(folder, name));
    if (probe.fd < 0) return {};  // the lists made next tell why nothing can be made
    struct stat st {};
    const bool known = ::fstat(probe.fd, &st) == 0;
    if (!name.isEmpty()) ::unlinkat(folder, name.constData(), 0);
    return known ? MadeEntryReason(st, false) : QString();
}

}  // namespace

QByteArray TargetLevels(const QString& relative) {
    QByteArray levels;
    for (const QByteArray& level : BytesFromText(relative).split('/')) {
        if (level.isEmpty() || level == ".") continue;
        if (!levels.isEmpty()) levels += '/';
        levels += level;
    }
    return levels;
}

int RunSourceFolder(const QByteArray& source, const QByteArray& listedFolder, CopyRun& run, QByteArray& name,
                    CopyOutcome& failed) {
    const qsizetype slash = source.lastIndexOf('/');
    name = source.mid(slash + 1);
    const QByteArray own = source.left(slash + 1);
    const QByteArray root = !listedFolder.isEmpty() && own.startsWith(listedFolder) ? listedFolder : QByteArray("/");
    if (run.sourceFolder >= 0 && run.sourcePath == own && run.listedPath == root) return run.sourceFolder;
    if (run.sourceFolder >= 0) ::close(run.sourceFolder);
    run.sourceFolder = -1;
    if (run.listedFolder < 0 || run.listedPath != root) {
        if (run.listedFolder >= 0) ::close(run.listedFolder);
        QString why;
        run.listedFolder = root == "/" ? ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                       : OpenTrustedPath(TextFromBytes(root), O_RDONLY | O_DIRECTORY, &why);
        if (run.listedFolder < 0) {
            failed = CopyFailure(CopyResult::SourceFailed, errno);
            if (!why.isEmpty()) failed.description = why;
            run.listedPath.clear();
            return -1;
        }
        run.listedPath = root;
        if (run.mirrorSourceFolders) noteListedFolderBits(root, run.listedFolder, run);
    }
    Descriptor folder(::fcntl(run.listedFolder, F_DUPFD_CLOEXEC, 0));
    if (folder.fd < 0) {
        failed = CopyFailure(CopyResult::SourceFailed, errno);
        return -1;
    }
    const QByteArray below = own.mid(root.size());
    if (!below.isEmpty() &&
        !enterSourceLevels(folder, root, below, failed, run.mirrorSourceFolders ? &run.sourceFolderBits : nullptr))
        return -1;
    run.sourceFolder = folder.release();
    run.sourcePath = own;
    return run.sourceFolder;
}

int RunTargetFolder(CopyRun& run, const QString& root, const QString& relativeFolder, bool& entered,
                    CopyOutcome& failed) {
    entered = false;
    if (!run.backupFolderTried) run.openBackupFolder(root, QString(), run.backupFolderError);
    if (run.backupFolder < 0) {
        failed = CopyFailure(CopyResult::TargetFailed, run.backupFolderError);
        if (!run.backupFolderReason.isEmpty()) failed.description = run.backupFolderReason;
        return -1;
    }
    if (run.heldFolder >= 0 && run.heldRelative == relativeFolder) {
        // A level another user may move must still be where the run found it.
        for (const CopyRun::PlacedLevel& level : run.heldPlacement) {
            struct stat st {};
            if (::fstatat(level.parent, level.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                quint64(st.st_dev) != level.device || quint64(st.st_ino) != level.inode) {
                failed = movedFolder(level.path);
                run.release();
                return -1;
            }
        }
        return run.heldFolder;
    }
    const QByteArray levels = TargetLevels(relativeFolder);
    if (run.heldLevels != levels || !run.heldFolding) {
        run.heldFolding = &run.foldedFolders[levels];
        run.heldLevels = levels;
    }
    if (levels.isEmpty()) {
        struct stat made {};
        if (!run.backupFolderCleared && ::fstat(run.backupFolder, &made) == 0) {
            ClearLeftoverCopies(run.backupFolder, made, run.clearedFolders);
            run.backupFolderCleared = true;
            run.verifyModes = true;
        }
        run.heldPassesOnAccess = run.backupPassesOnAccess;
        return run.backupFolder;
    }
    run.release();
    Descriptor folder(::fcntl(run.backupFolder, F_DUPFD_CLOEXEC, 0));
    if (folder.fd < 0) {
        failed = CopyFailure(CopyResult::TargetFailed, errno);
        return -1;
    }
    failed = EnterFolders(folder, levels, run.mirrorSourceFolders ? &run : nullptr);
    if (!failed.ok()) return -1;
    struct stat made {};
    if (::fstat(folder.fd, &made) == 0) ClearLeftoverCopies(folder.fd, made, run.clearedFolders);
    entered = true;
    run.verifyModes = true;
    run.heldPassesOnAccess = PassesOnAccess(folder.fd);
    run.heldFolder = folder.release();
    run.heldRelative = relativeFolder;
    return run.heldFolder;
}

CopyRun::~CopyRun() {
    finishFolders();
    release();
    if (backupFolder >= 0) ::close(backupFolder);
    if (listedFolder >= 0) ::close(listedFolder);
    if (sourceFolder >= 0) ::close(sourceFolder);
}

void CopyRun::release() {
    if (heldFolder >= 0) ::close(heldFolder);
    heldFolder = -1;
}

bool CopyRun::openBackupFolder(const QString& destination, const QString& level, int& error) {
    backupFolderTried = true;
    backupFolderCleared = false;
    backupFolderReason.clear();
    release();
    if (backupFolder >= 0) ::close(backupFolder);
    backupFolder = -1;
    const auto fail = [&](int errorNumber, const QString& reason) {
        error = errorNumber;
        backupFolderError = errorNumber;
        backupFolderReason = reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(errorNumber)) : reason;
        return false;
    };
    // The destination is the user's choice and may be a link (run as root,
    // one root owns); the level made in it is the run's own and is never
    // reached through one.
    QString why;
    Descriptor base(OpenTrustedPath(destination, O_RDONLY | O_DIRECTORY, &why));
    if (base.fd < 0) return fail(errno, why);
    const QString shown = TextFromBytes(BytesFromText(destination));
    // A disk that hands what the run makes to another user (a stick mounted
    // for a user, or one that shows every folder open to all) is no
    // destination: the run would make every copy there as it makes these.
    if (const QString disk = madeFilesReason(base.fd); !disk.isEmpty()) return fail(EPERM, disk);
    if (level.isEmpty()) {
        backupPassesOnAccess = PassesOnAccess(base.fd);
        backupFolder = base.release();
        error = 0;
        return true;
    }
    const QByteArray name = BytesFromText(level);
    if (name.contains('/') || name == "." || name == "..") return fail(EINVAL, {});
    const bool made = MakeFolder(base.fd, name.constData(), NewFolderMode()) == 0;
    if (!made && errno != EEXIST) return fail(errno, DestinationRefusal(errno, name));
    Descriptor folder(::openat(base.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.fd < 0) {
        const int openError = errno;
        // The kernel says "Not a directory" of a link too: the log names it.
        struct stat st {};
        const bool isLink = ::fstatat(base.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        const QString path = (destination.endsWith('/') ? destination : destination + '/') + level;
        return fail(openError, isLink ? path + " is a link, which the run does not follow" : QString());
    }
    // A folder somebody else made, or may write in, before the run would
    // hand them root's copies of every user's files.
    // A folder made now is judged as the disk reports it: a disk that gives
    // it to a user, or opens it to all, would do the same to every copy.
    struct stat st {};
    if (::fstat(folder.fd, &st) != 0) return fail(errno, {});
    const QString foreign = made ? MadeEntryReason(st, true) : ForeignFolderReason(st, nullptr);
    if (!foreign.isEmpty()) return fail(EPERM, shown + '/' + level + " is not used - " + foreign);
    if (made && !DropInheritedAccess(folder.fd, true)) return fail(errno, {});
    backupPassesOnAccess = PassesOnAccess(folder.fd);
    backupFolder = folder.release();
    error = 0;
    return true;
}

QStringList CopyRun::finishFolders() {
    QStringList failures;
    std::vector<std::pair<QByteArray, KeptFolder>> folders(keptFolders.begin(), keptFolders.end());
    keptFolders.clear();
    keptFoldersHeld = 0;
    heldPlacement.clear();
    // The deepest first: a folder that loses its owner's search bit must not
    // lock out the folders below it.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const auto& a, const auto& b) { return a.first.count('/') > b.first.count('/'); });
    release();
    for (auto& [relative, kept] : folders) {
        Descriptor folder(kept.fd);
        if (!kept.hasBits) continue;
        int error = 0;
        if (folder.fd < 0) {
            // Beyond the descriptors a process may hold: reached by its name
            // once more, and used only when it is the folder first noted.
            folder.reset(backupFolder >= 0 ? ::fcntl(backupFolder, F_DUPFD_CLOEXEC, 0) : -1);
            const CopyOutcome entered = folder.fd < 0 ? CopyFailure(CopyResult::FolderFailed, errno)
                                                      : EnterFolders(folder, relative, nullptr, false);
            // A backup folder removed since has nothing left to protect.
            if (entered.error == ENOENT) continue;
            struct stat st {};
            if (!entered.ok()) {
                error = entered.error;
            } else if (::fstat(folder.fd, &st) != 0) {
                error = errno;
            } else if (quint64(st.st_dev) != kept.device || quint64(st.st_ino) != kept.inode) {
                failures << TextFromBytes(relative) + " - it was moved or replaced while the run copied into it";
                continue;
            }
        }
        // As a copy: the source folder's owner and group where they may be
        // given, as the run read them from the source folder it held.
        struct stat original {};
        original.st_uid = uid_t(kept.bits.uid);
        original.st_gid = gid_t(kept.bits.gid);
        original.st_mode = mode_t(kept.bits.mode);
        if (error == 0 &&
            !GiveBits(folder.fd, TakeSourceOwner(folder.fd, original, lostOnDestination), lostOnDestination, true))
            error = errno;
        if (error != 0) failures << TextFromBytes(relative) + " - " + QString::fromLocal8Bit(std::strerror(error));
    }
    return failures;
}

QString CopyRun::foldedCopyKey(const QByteArray& name) const {
    return TextFromBytes(heldLevels) + '/' + FoldedKey(name);
}

void CopyRun::noteOwnFile(const QString& name, const QString& path) {
    foldedCopies.insert('/' + FoldedKey(BytesFromText(name)), path);
}


}  // namespace platform

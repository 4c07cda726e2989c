#include "platform/FileCopy.h"

#include "platform/ByteText.h"
#include "platform/Descriptor.h"
#include "platform/DestinationLimits.h"
#include "platform/TrustedLinks.h"

#include <QFileInfo>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

std::function<void(const QString&)> beforeCopyStep;
std::function<void(int, const QByteArray&)> afterLinkMadeStep;

// Opens the folder of source into folder and gives the name in it, from the
// source's own folder (a link there is followed): a copy outside a run.
bool openOwnSourceFolder(const QByteArray& source, Descriptor& folder, QByteArray& name, CopyOutcome& failed) {
    const qsizetype slash = source.lastIndexOf('/');
    name = source.mid(slash + 1);
    const QByteArray own = slash < 0 ? QByteArray("./") : source.left(slash + 1);
    folder.reset(::open(own.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0) {
        failed = CopyFailure(CopyResult::SourceFailed, errno);
        return false;
    }
    return true;
}

// True when targetName in folder already is the source (its status st): the
// same path, a hard link to it, or, with follow, a link to it. Copying would
// only truncate or replace the original, so such a copy is refused.
bool isSource(int folder, const QByteArray& targetName, const struct stat& st, bool follow) {
    struct stat existing {};
    return ::fstatat(folder, targetName.constData(), &existing, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
           existing.st_dev == st.st_dev && existing.st_ino == st.st_ino;
}

CopyOutcome sameFile() {
    CopyOutcome same = CopyFailure(CopyResult::SameFile, EEXIST);
    same.description = QStringLiteral("The target is the source file itself");
    return same;
}

// A failure on the target's side, in plain words where the destination
// refused what it cannot hold (a link, a name, a file too large).
CopyOutcome targetFailure(CopyResult result, int error, const QByteArray& name, bool link = false) {
    CopyOutcome out = CopyFailure(result, error);
    if (const QString plain = DestinationRefusal(error, name, link); !plain.isEmpty()) out.description = plain;
    return out;
}

// How a copy is to be made in its target folder: for whom (a restore run
// as root keeps the original's owner; else the source's owner where the
// process may give it), where to note what the destination could not keep,
// whether to check once that the disk keeps the bits it is given, and
// whether the folder passes on access control list entries to drop.
struct CopyTerms {
    const Owner* owner = nullptr;
    unsigned* lost = nullptr;
    bool verify = false;
    bool dropAccess = false;
};

CopyOutcome copied(qint64 bytes, const struct stat& st) {
    CopyOutcome done;
    done.bytes = bytes;
    done.modifiedSecs = qint64(st.st_mtim.tv_sec);
    return done;
}

// The target of the symbolic link name in folder, read whole (a link's size
// may be 0 on some file systems, or its target may have grown since its status).
bool readLinkTarget(int folder, const QByteArray& name, const struct stat& st, QByteArray& target) {
    size_t size = st.st_size > 0 ? size_t(st.st_size) + 1 : size_t(PATH_MAX);
    for (;;) {
        target.resize(qsizetype(size));
        const ssize_t n = ::readlinkat(folder, name.constData(), target.data(), size);
        if (n < 0) return false;
        if (size_t(n) < size) {
            target.resize(qsizetype(n));
            return true;
        }
        size *= 2;
    }
}

// Copies the symbolic link sourceName of sourceFolder (its status st) into
// folder as a link with the same target and the link's own time, made under a
// temporary name and renamed over the target. It belongs to owner (a restore
// run as root), else to the source link's owner where the process may give it.
CopyOutcome copyLink(int sourceFolder, const QByteArray& sourceName, const struct stat& st, int folder,
                     const QByteArray& targetName, const CopyTerms& terms) {
    const Owner* owner = terms.owner;
    QByteArray linkTarget;
    if (!readLinkTarget(sourceFolder, sourceName, st, linkTarget)) return CopyFailure(CopyResult::SourceFailed, errno);
    if (isSource(folder, targetName, st, false)) return sameFile();
    // Run as root, a link of another user's is made as hers: one made as
    // root's and handed over later could be taken meanwhile by anyone who
    // may write in the folder, and followed by a later run as root's own.
    // Only in a folder nobody else may write in is it made root's first.
    const bool asOwner = !owner && RefusesForeignLinks() && (st.st_uid != 0 || st.st_gid != 0);
    bool asRoot = !asOwner;
    QByteArray tempName;
    for (int attempt = 0;; ++attempt) {
        tempName = TemporaryCopyName();
        const int made = asRoot
                             ? MakeLink(linkTarget.constData(), folder, tempName.constData())
                             : MakeLinkAs(linkTarget.constData(), folder, tempName.constData(), st.st_uid, st.st_gid);
        if (made == 0) break;
        struct stat place {};
        if (!asRoot && errno == EACCES && ::fstat(folder, &place) == 0 && place.st_uid == 0 &&
            !(place.st_mode & (S_IWGRP | S_IWOTH))) {
            asRoot = true;
            continue;
        }
        if (errno != EEXIST || attempt == 100) return targetFailure(CopyResult::TargetFailed, errno, targetName, true);
    }
    if (afterLinkMadeStep) afterLinkMadeStep(folder, tempName);
    auto discard = [&](CopyResult result, int error) {
        ::unlinkat(folder, tempName.constData(), 0);
        return targetFailure(result, error, targetName);
    };
    if (owner && ChangeLinkOwner(folder, tempName.constData(), owner->uid, owner->gid) != 0)
        return discard(CopyResult::TargetFailed, errno);
    // A link has no bits to lend: one that cannot be given away stays the process's.
    if (!owner && asRoot && ChangeLinkOwner(folder, tempName.constData(), st.st_uid, st.st_gid) != 0 &&
        RefusesForeignLinks() && RefusesOwners(errno) && terms.lost)
        *terms.lost |= LostOwners;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(folder, tempName.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return discard(CopyResult::TargetFailed, errno);
    CopyResult result;
    int error = 0;
    if (!RenameCopyOver(folder, tempName, targetName, result, error)) return discard(result, error);
    return copied(qint64(st.st_size), st);
}

// Copies the open regular file in (its status st) into folder under
// targetName, through a temporary file that takes the name only when it is
// complete. It belongs to owner (a restore run as root), else to the source's
// owner and group where the process may give them (TakeSourceOwner). What
// the destination cannot keep of its bits and owner goes into lost; verify
// asks whether the disk keeps the bits it is given at all.
CopyOutcome copyFile(int in, const struct stat& st, int folder, const QByteArray& targetName, const CopyTerms& terms) {
    unsigned unnoted = 0;
    unsigned& lost = terms.lost ? *terms.lost : unnoted;
    const Owner* owner = terms.owner;
    // A link to the source, or the backup folder laid over the source folder,
    // is the source too.
    if (isSource(folder, targetName, st, true)) return sameFile();

    QByteArray tempName;  // empty while the temporary file has no name
    Descriptor out(CreateTemporaryCopy(folder, tempName));
    if (out.fd < 0) return targetFailure(CopyResult::TargetFailed, errno, targetName);
    auto discard = [&](CopyResult result, int error) {
        if (out.fd >= 0) ::close(out.release());
        if (!tempName.isEmpty()) ::unlinkat(folder, tempName.constData(), 0);
        return targetFailure(result, error, targetName);
    };

    // Access another user was granted on the folder is not the copy's.
    if (terms.dropAccess && !DropInheritedAccess(out.fd, false)) return discard(CopyResult::TargetFailed, errno);
    bool readFailed = false;
    qint64 bytes = 0;
    const bool ok = CopyFileData(in, out.fd, st, readFailed, bytes);
    if (!ok) return discard(readFailed ? CopyResult::SourceFailed : CopyResult::TargetFailed, errno);
    // The owner first: changing it clears the set-user and set-group bits.
    mode_t bits = st.st_mode & 07777;
    if (owner) {
        if (ChangeOwner(out.fd, owner->uid, owner->gid) != 0) return discard(CopyResult::TargetFailed, errno);
    } else {
        bits = TakeSourceOwner(out.fd, st, lost);
    }
    if (!GiveBits(out.fd, bits, lost, terms.verify)) return discard(CopyResult::TargetFailed, errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out.fd, times) != 0) return discard(CopyResult::TargetFailed, errno);

    if (tempName.isEmpty()) {
        // The complete unnamed file takes the target's name at once where
        // there is none yet; an older copy is replaced through a rename.
        if (NameUnnamedCopy(out.fd, folder, targetName.constData()) == 0) {
            if (::close(out.release()) != 0) {
                const int error = errno;
                ::unlinkat(folder, targetName.constData(), 0);
                return targetFailure(CopyResult::TargetFailed, error, targetName);
            }
            return copied(bytes, st);
        }
        for (int attempt = 0; errno == EEXIST && attempt < 100; ++attempt) {
            const QByteArray candidate = TemporaryCopyName();
            if (NameUnnamedCopy(out.fd, folder, candidate.constData()) == 0) {
                tempName = candidate;
                break;
            }
        }
        if (tempName.isEmpty()) return discard(CopyResult::TargetFailed, errno);
    }
    if (::close(out.release()) != 0) return discard(CopyResult::TargetFailed, errno);

    CopyResult result;
    int error = 0;
    if (!RenameCopyOver(folder, tempName, targetName, result, error)) return discard(result, error);
    return copied(bytes, st);
}

// Where the target folder does not tell upper and lower case apart, the
// copy's name may reach an entry stored under another spelling (stored). It
// is another file's copy when this run made it for another original, or
// while the source folder still holds a file of that exact spelling: then
// the copy fails and names both. Else the source was renamed, and the copy
// takes the old copy's place under the new spelling (afterFoldedCopy).
CopyOutcome foldedTarget(CopyRun& run, FoldedFolder& folding, int folder, const QByteArray& targetName,
                         const QByteArray& sourcePath, int sourceFolder, const struct stat& st, QByteArray& stored) {
    struct stat existing {};
    if (::fstatat(folder, targetName.constData(), &existing, AT_SYMLINK_NOFOLLOW) != 0) return {};
    folding.learn(folder, targetName);
    stored = folding.storedOtherwise(folder, targetName);
    if (stored.isEmpty()) return {};
    const QString source = TextFromBytes(sourcePath);
    QString other = run.foldedCopies.value(run.foldedCopyKey(targetName));
    if (other == source) other.clear();
    struct stat sibling {};
    const QByteArray sourceFolderPath = sourcePath.left(sourcePath.lastIndexOf('/') + 1);
    if (other.isEmpty() && ::fstatat(sourceFolder, stored.constData(), &sibling, AT_SYMLINK_NOFOLLOW) == 0 &&
        (sibling.st_dev != st.st_dev || sibling.st_ino != st.st_ino))
        other = TextFromBytes(sourceFolderPath + stored);
    if (other.isEmpty()) return {};
    CopyOutcome clash = CopyFailure(CopyResult::NameClash, EEXIST);
    clash.description = "the destination does not tell the names of '" + other + "' and '" + source + "' apart";
    return clash;
}

// After a copy named targetName: the folder learns whether it folds names,
// a copy that took the place of one stored under another spelling takes
// its own, and in a folder that folds names the run notes whose copy it is.
void afterFoldedCopy(CopyRun& run, FoldedFolder& folding, int folder, const QByteArray& targetName,
                     const QString& source, const QByteArray& stored, CopyOutcome& done) {
    folding.learn(folder, targetName);
    if (!stored.isEmpty() && !HoldsExactName(folder, targetName) && !Respell(folder, stored, targetName)) {
        const int error = errno;
        done = CopyFailure(CopyResult::ReplaceFailed, error);
        done.description = "the copy could not take the spelling of its name in place of " + TextFromBytes(stored) +
                           " - " + QString::fromLocal8Bit(std::strerror(error));
        return;
    }
    folding.nowStoredAs(targetName);
    if (folding.state() == FoldedFolder::State::Folds) run.foldedCopies.insert(run.foldedCopyKey(targetName), source);
}

CopyOutcome copyBelow(const QString& source, const QString& root, const QString& relativeFolder, const QString& name,
                      CopyRun* run, bool keepOwner, const QString& listedFolder) {
    const QByteArray sourcePath = BytesFromText(source);
    const QByteArray targetName = BytesFromText(name);
    if (targetName.isEmpty() || targetName.contains('/')) return CopyFailure(CopyResult::TargetFailed, EINVAL);
    if (beforeCopyStep) beforeCopyStep(source);

    // Opened and read without blocking: a name that has become a FIFO since the
    // scan would otherwise wait for a writer for ever, and some regular files
    // of the kernel's own file systems wait for data that may never come. A
    // symbolic link is not followed: it is copied as a link. Nor is a link
    // followed on the way from the listed folder to it.
    Descriptor ownSourceFolder;
    int sourceFolder = -1;
    QByteArray sourceName;
    CopyOutcome refused;
    if (run) {
        QByteArray listed = BytesFromText(listedFolder);
        if (!listed.isEmpty() && !listed.endsWith('/')) listed += '/';
        sourceFolder = RunSourceFolder(sourcePath, listed, *run, sourceName, refused);
        if (sourceFolder < 0) return refused;
    } else {
        if (!openOwnSourceFolder(sourcePath, ownSourceFolder, sourceName, refused)) return refused;
        sourceFolder = ownSourceFolder.fd;
    }
    struct stat st {};
    Descriptor in(::openat(sourceFolder, sourceName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (in.fd < 0) {
        const int error = errno;
        if (error != ELOOP || ::fstatat(sourceFolder, sourceName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode))
            return CopyFailure(CopyResult::SourceFailed, error);
    } else {
        if (::fstat(in.fd, &st) != 0) return CopyFailure(CopyResult::SourceFailed, errno);
        if (S_ISDIR(st.st_mode)) return CopyFailure(CopyResult::SourceFailed, EISDIR);
        if (!S_ISREG(st.st_mode)) return CopyFailure(CopyResult::SourceFailed, EINVAL);
    }

    if (run) {
        // The root is the folder the caller chose; below it no link is
        // followed. A run reaches every folder from the backup folder it
        // holds open. A held folder deleted since the last copy is made and
        // entered afresh once.
        for (int attempt = 0;; ++attempt) {
            bool entered = false;
            CopyOutcome failed;
            const int folder = RunTargetFolder(*run, root, relativeFolder, entered, failed);
            if (folder < 0) return failed;
            FoldedFolder& folding = *run->heldFolding;
            QByteArray stored;
            if (folding.state() != FoldedFolder::State::Exact) {
                if (const CopyOutcome clash =
                        foldedTarget(*run, folding, folder, targetName, sourcePath, sourceFolder, st, stored);
                    !clash.ok())
                    return clash;
            }
            const bool verify = std::exchange(run->verifyModes, false);
            const CopyTerms terms{nullptr, &run->lostOnDestination, verify, run->heldPassesOnAccess};
            CopyOutcome done = in.fd < 0 ? copyLink(sourceFolder, sourceName, st, folder, targetName, terms)
                                         : copyFile(in.fd, st, folder, targetName, terms);
            if (done.ok()) {
                if (folding.state() != FoldedFolder::State::Exact)
                    afterFoldedCopy(*run, folding, folder, targetName, source, stored, done);
                return done;
            }
            if (entered || attempt > 0 || folder == run->backupFolder || done.result != CopyResult::TargetFailed ||
                done.error != ENOENT)
                return done;
            run->release();
        }
    }

    // Outside a run the root is the folder of the target's path.
    Descriptor ownFolder(::open(BytesFromText(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ownFolder.fd < 0) return CopyFailure(CopyResult::TargetFailed, errno);
    const CopyOutcome entered = EnterFolders(ownFolder, BytesFromText(relativeFolder), nullptr);
    if (!entered.ok()) return entered;

    // Only root may give a file away; for anyone else the copy is their own.
    Owner owner{};
    const Owner* keep = nullptr;
    struct stat original {};
    if (keepOwner && ::geteuid() == 0 &&
        ::fstatat(ownFolder.fd, targetName.constData(), &original, AT_SYMLINK_NOFOLLOW) == 0) {
        owner = {original.st_uid, original.st_gid};
        keep = &owner;
    }
    const CopyTerms terms{keep, nullptr, false, false};
    return in.fd < 0 ? copyLink(sourceFolder, sourceName, st, ownFolder.fd, targetName, terms)
                     : copyFile(in.fd, st, ownFolder.fd, targetName, terms);
}

}  // namespace

void SetBeforeCopyStep(std::function<void(const QString&)> step) { beforeCopyStep = std::move(step); }

void SetAfterLinkMadeStep(std::function<void(int, const QByteArray&)> step) { afterLinkMadeStep = std::move(step); }

CopyOutcome CopyFileKeepingTimes(const QString& source, const QString& target) {
    const QFileInfo info(target);
    return copyBelow(source, info.path(), QString(), info.fileName(), nullptr, false, {});
}

CopyOutcome RestoreFileCopy(const QString& copy, const QString& original) {
    const QFileInfo info(original);
    return copyBelow(copy, info.path(), QString(), info.fileName(), nullptr, true, {});
}

CopyOutcome CopyFileBelow(const QString& source, const QString& root, const QString& relativeFolder,
                          const QString& name, CopyRun* run, const QString& listedFolder) {
    return copyBelow(source, root, relativeFolder, name, run, false, listedFolder);
}

}  // namespace platform

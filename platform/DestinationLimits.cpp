/*
 * Routes each call a copy makes on its destination (changes of mode and owner, making links and
 * folders, renames) through one file-wide DestinationLimits value, so that a test can make any
 * disk fail with the errno a FAT or exFAT driver gives. Every flag starts false, so by default the
 * real system call runs unchanged. GiveBits retries a refused mode without the set-ID and sticky
 * bits and notes in lost what the disk would not keep. LostOnDestinationText and
 * DestinationRefusal turn those results and errors into plain words.
 */
#include "platform/DestinationLimits.h"

#include "platform/ByteText.h"

#include <QStringList>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Read by every wrapper below and replaced whole by SetDestinationLimits.
DestinationLimits limits;

// A name a FAT or exFAT disk does not take: one of its reserved characters,
// a control character, or a trailing dot or space.
bool stickRefusesName(const QByteArray& name) {
    // "." and ".." end in a dot but are not refused: "a." and "b " give true, ".." gives false.
    if (name.endsWith('.') || name.endsWith(' ')) return name != "." && name != "..";
    for (const char c : name)
        if ((c >= 0 && c < 0x20) || QByteArrayView(":?*\"<>|\\").contains(c)) return true;
    return false;
}

// The failure the seam gives a name, or 0.
int refusedName(const char* name) { return limits.refusesNames && stickRefusesName(QByteArray(name)) ? ENOENT : 0; }

// Errors of a change of mode or owner that mean the file system cannot hold
// what it is asked to, not that the disk failed.
bool cannotHold(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL; }

int changeMode(int fd, mode_t bits) {
    // When both flags apply, refusesModes decides, so the error is ENOSYS, not EPERM.
    if (limits.refusesModes || (limits.refusesSpecialBits && (bits & 07000))) {
        errno = limits.refusesModes ? ENOSYS : EPERM;
        return -1;
    }
    return ::fchmod(fd, bits);
}

}  // namespace

QString LostOnDestinationText(unsigned lost) {
    QStringList parts;
    if (lost & LostSpecialBits) parts << QStringLiteral("set-user-ID, set-group-ID and sticky bits");
    if (lost & LostPermissionBits) parts << QStringLiteral("permission bits");
    if (lost & LostOwners) parts << QStringLiteral("owners and groups");
    // No part gives an empty text and one part gives itself; all three give "set-user-ID,
    // set-group-ID and sticky bits, permission bits or owners and groups".
    if (parts.size() < 2) return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + " or " + last;
}

bool GiveBits(int fd, mode_t bits, unsigned& lost, bool verify) {
    // For example, 04755 refused with EPERM is retried as 0755; if that succeeds, only
    // LostSpecialBits is noted.
    if (changeMode(fd, bits) != 0) {
        if (!cannotHold(errno)) return false;
        // The set-ID and sticky bits first: many a disk takes the rest.
        if ((bits & 07000) && changeMode(fd, bits & 0777) == 0) {
            lost |= LostSpecialBits;
        } else {
            // Without bits in 07000 there was no retry, so errno is still the first, already
            // accepted error.
            if (!cannotHold(errno)) return false;
            // No mode was set, so the check below is skipped.
            lost |= LostPermissionBits | ((bits & 07000) ? LostSpecialBits : 0u);
            return true;
        }
    }
    struct stat st {};
    // The call may succeed while the disk keeps its mount's mode; a failed fstat is not counted as
    // a loss.
    if (verify && ::fstat(fd, &st) == 0 && (st.st_mode & 0777) != (bits & 0777)) lost |= LostPermissionBits;
    return true;
}

int ChangeOwner(int fd, uid_t uid, gid_t gid) {
    if (limits.refusesOwners) {
        errno = EPERM;
        return -1;
    }
    return ::fchown(fd, uid, gid);
}

int ChangeLinkOwner(int folder, const char* name, uid_t uid, gid_t gid) {
    if (limits.refusesOwners) {
        errno = EPERM;
        return -1;
    }
    return ::fchownat(folder, name, uid, gid, AT_SYMLINK_NOFOLLOW);
}

int MakeLink(const char* target, int folder, const char* name) {
    if (const int error = limits.refusesLinks ? ENOSYS : refusedName(name)) {
        errno = error;
        return -1;
    }
    return ::symlinkat(target, folder, name);
}

int MakeLinkAs(const char* target, int folder, const char* name, uid_t uid, gid_t gid) {
    // The group first: without root's file-system identity no other may be taken.
    const gid_t group = gid_t(::setfsgid(gid));
    // Both calls return the previous identity, which is restored in reverse order below.
    const uid_t user = uid_t(::setfsuid(uid));
    const int made = MakeLink(target, folder, name);
    // Saved so that the restoring calls cannot replace MakeLink's errno.
    const int error = errno;
    ::setfsuid(user);
    ::setfsgid(group);
    errno = error;
    return made;
}

// A size of 0 or a failure (no default list, or no ACL support) counts as passing nothing on.
bool PassesOnAccess(int folder) { return ::fgetxattr(folder, "system.posix_acl_default", nullptr, 0) > 0; }

bool DropInheritedAccess(int fd, bool folder) {
    for (const char* list : {"system.posix_acl_access", "system.posix_acl_default"}) {
        // Only a folder carries a default list.
        if (!folder && std::strcmp(list, "system.posix_acl_default") == 0) continue;
        // A missing list or a file system without ACLs counts as nothing left to remove.
        if (::fremovexattr(fd, list) != 0 && errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP &&
            errno != ENOSYS)
            return false;
    }
    return true;
}

int MakeFolder(int folder, const char* name, mode_t mode) {
    if (const int error = refusedName(name)) {
        errno = error;
        return -1;
    }
    return ::mkdirat(folder, name, mode);
}

int RenameIn(int folder, const char* from, const char* to) {
    if (const int error = refusedName(to)) {
        errno = error;
        return -1;
    }
    return ::renameat(folder, from, folder, to);
}

bool LimitsRefuseName(const char* name) {
    const int error = refusedName(name);
    if (error != 0) errno = error;
    return error != 0;
}

bool RefusesOwners(int error) { return cannotHold(error); }

QString DestinationRefusal(int error, const QByteArray& name, bool link) {
    if (link && (error == ENOSYS || error == EPERM || error == EOPNOTSUPP))
        return QStringLiteral("the destination cannot hold symbolic links");
    if (error == EFBIG) return QStringLiteral("the destination cannot hold a file this large (FAT: 4 GiB or more)");
    // The name message depends on the name itself, not on whether the test seam is on.
    if ((error == ENOENT || error == EINVAL || error == EILSEQ) && stickRefusesName(name))
        return "the destination does not accept the name '" + TextFromBytes(name) + "'";
    return {};
}

void SetDestinationLimits(const DestinationLimits& newLimits) { limits = newLimits; }

}  // namespace platform

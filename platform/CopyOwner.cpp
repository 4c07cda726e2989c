/*
 * Judges, for a root run, who owns what the copy makes and whether a destination folder or disk
 * may take copies; the two reason functions return empty text when it may, else a phrase for the
 * message.
 */
#include "platform/CopyOwner.h"

#include "platform/DestinationLimits.h"
#include "platform/SystemInfo.h"
#include "platform/TrustedLinks.h"

#include <cerrno>

#include <unistd.h>

namespace platform {

FolderBits FolderBitsOf(const struct stat& st) {
    return {quint32(st.st_uid), quint32(st.st_gid), quint32(st.st_mode & 07777)};
}

mode_t TakeSourceOwner(int fd, const struct stat& st, unsigned& lost) {
    const mode_t bits = st.st_mode & 07777;
    struct stat made {};
    // A new entry that already has the source's owner and group needs no change and keeps every
    // bit, set-ID included.
    if (::fstat(fd, &made) == 0 && made.st_uid == st.st_uid && made.st_gid == st.st_gid) return bits;
    if (ChangeOwner(fd, st.st_uid, st.st_gid) == 0) return bits;
    if (RefusesForeignLinks() && RefusesOwners(errno)) lost |= LostOwners;
    // Example: mode 04755 without its owner is given 0755.
    return bits & ~mode_t(S_ISUID | S_ISGID);
}

QString ForeignFolderReason(const struct stat& st, const FolderBits* source) {
    if (!RefusesForeignLinks()) return {};
    if (st.st_uid != 0 && (!source || st.st_uid != source->uid)) return QStringLiteral("it belongs to another user");
    const mode_t othersWrite = st.st_mode & (S_IWGRP | S_IWOTH);
    // Example: source folder 0755, destination 0775 gives othersWrite S_IWGRP and allowed 0, so it
    // is refused; group write also needs the source's group.
    const mode_t allowed = source ? mode_t(source->mode) & (S_IWGRP | S_IWOTH) : 0;
    if ((othersWrite & ~allowed) != 0 || ((othersWrite & S_IWGRP) && (!source || st.st_gid != source->gid)))
        return QStringLiteral("other users may write in it");
    return {};
}

QString MadeEntryReason(const struct stat& st, bool folder) {
    if (!RefusesForeignLinks()) return {};
    const QString what = folder ? QStringLiteral("folders") : QStringLiteral("files");
    if (st.st_uid != 0) return "the disk gives its " + what + " to user " + UserNameOf(st.st_uid);
    if (folder && (st.st_mode & (S_IWGRP | S_IWOTH)))
        return QStringLiteral("the disk lets other users write in its folders");
    if (!folder && (st.st_mode & 077)) return QStringLiteral("the disk lets other users read the files made on it");
    return {};
}

}  // namespace platform

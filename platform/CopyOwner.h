#pragma once
// Who a copy or a folder of the backup belongs to and which bits it may
// take: run as root, a copy keeps its original's owner and group, and one
// that cannot be given them keeps no set-ID bit; no copy goes into a folder
// another user made or may write, nor onto a disk that gives what the run
// makes to another user or opens it to others.
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// The owner, group and permission bits of a source folder, as the run read
// them from the folder it held open.
struct FolderBits {
    quint32 uid = 0;
    quint32 gid = 0;
    quint32 mode = 0;
};

// The bits of a folder status.
FolderBits FolderBitsOf(const struct stat& st);

// Who the copy belongs to when it is to keep the owner of the file it replaces.
struct Owner {
    uid_t uid;
    gid_t gid;
};

// Gives the new file or folder fd the owner and group of the source (its
// status st) where they differ and the process may (run as root, or a group
// of its own), and returns the permission bits it may take: without the
// source's owner and group, no set-user-ID or set-group-ID bit, which would
// lend the copy's owner or group to whoever runs it. A root run whose
// destination refuses owners adds LostOwners to lost.
mode_t TakeSourceOwner(int fd, const struct stat& st, unsigned& lost);

// Why, run as root, the existing folder (its status st) that stands for a
// source folder (its bits source, when known) may not take copies: it
// belongs to another user than root and the source folder's owner, or it
// lets more users write in it than the source folder does. Empty when it may.
QString ForeignFolderReason(const struct stat& st, const FolderBits* source);

// Why, run as root, a folder (folder true) or file that the run has just
// made, as the file system reports it (st), shows that the disk would hand
// what the run makes to another user: it gives it to another user than
// root, or lets other users write in the folder, or read or write the file.
// Empty when it does not, and always for an ordinary user's run.
QString MadeEntryReason(const struct stat& st, bool folder);

}  // namespace platform

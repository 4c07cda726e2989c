#pragma once
// What a destination may not be able to hold: a USB stick's FAT or exFAT
// file system has no symbolic links, no set-user-ID, set-group-ID or sticky
// bits, no owners but the mount's, perhaps no modes at all, and refuses
// names with some characters. The calls a copy makes on its destination go
// through here, so that a test can make any disk refuse as a stick does,
// and what was refused is told in plain words.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform {

// What a destination could not keep of the copies and folders a run made
// there, as bits of one number.
enum LostOnDestination : unsigned {
    LostSpecialBits = 1,     // set-user-ID, set-group-ID and sticky bits
    LostPermissionBits = 2,  // the permission bits themselves
    LostOwners = 4,          // owners and groups (run as root)
};

// The words for lost ("set-user-ID, set-group-ID and sticky bits and
// owners"); empty for 0.
QString LostOnDestinationText(unsigned lost);

// Gives the file or folder fd, which the run made, the permission bits
// bits. Bits the destination cannot hold are left off and added to lost:
// set-ID and sticky bits it refuses while it takes the permission bits, and
// every bit where it takes none (it refuses the change, or, found out where
// verify asks for it, keeps the modes of its mount whatever it is told).
// What the run makes starts private (0600, 0700), so on a disk that holds
// modes what is left off never opens a copy to others. False, with errno,
// when the change failed for another reason (a read-only or failing disk).
bool GiveBits(int fd, mode_t bits, unsigned& lost, bool verify = false);

// fchown on a made file or folder, as the destination takes it.
int ChangeOwner(int fd, uid_t uid, gid_t gid);
// fchownat without following a link, on a link the run made.
int ChangeLinkOwner(int folder, const char* name, uid_t uid, gid_t gid);

// symlinkat, mkdirat and renameat inside one folder of the destination.
int MakeLink(const char* target, int folder, const char* name);
int MakeFolder(int folder, const char* name, mode_t mode);
int RenameIn(int folder, const char* from, const char* to);
// True when the seam below makes the destination refuse name (errno is
// then set as a stick's driver sets it).
bool LimitsRefuseName(const char* name);

// symlinkat as the user uid and group gid (run as root), so that the link
// is theirs from the moment it exists: nobody can take it as root's link
// before it is handed over. Needs uid's write access to the folder.
int MakeLinkAs(const char* target, int folder, const char* name, uid_t uid, gid_t gid);

// True when the open folder passes access control list entries on to what
// is made in it (a default ACL).
bool PassesOnAccess(int folder);
// Takes the access control list entries that the file or folder fd, which
// the run has just made, inherited from its folder off it (a folder's
// default entries too), so that it grants only what its mode grants. False,
// with errno, when they are there and cannot be taken off.
bool DropInheritedAccess(int fd, bool folder);

// True when owners are not kept because the destination refuses them (the
// error of a failed fchown).
bool RefusesOwners(int error);

// The plain reason for a failure to make name (error as the system gave
// it): "the destination cannot hold symbolic links" for a link refused,
// "the destination does not accept the name …" for a name a stick does not
// take ("a:b", "a?b", a trailing dot or space, …), "the destination cannot
// hold files of 4 GiB or more" for a file too large; empty where the
// system's own text says it.
QString DestinationRefusal(int error, const QByteArray& name, bool link = false);

// Seam for tests: makes every destination refuse what a stick refuses.
struct DestinationLimits {
    bool refusesSpecialBits = false;  // a mode with set-ID or sticky bits: EPERM
    bool refusesModes = false;        // every change of mode: ENOSYS
    bool refusesOwners = false;       // every change of owner: EPERM
    bool refusesLinks = false;        // symbolic links: ENOSYS
    bool refusesNames = false;        // names a stick does not accept: ENOENT
};
void SetDestinationLimits(const DestinationLimits& limits);

}  // namespace platform

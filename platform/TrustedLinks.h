#pragma once
// One rule for the symbolic links on a path the programs reach by name (the
// destination, a listed folder, the settings file and lists, the planner's
// data folder), and one walk that applies it.
//
// The walk starts from "/" (or the working folder for a relative path), held
// open, and goes down level by level, each level opened from the one before
// without following a link; ".." goes back to the level the walk came from.
// A link met on the way is judged, and its text is then walked like the rest
// of the path; the kernel never jumps through a link. A magic link of /proc
// (a process's working folder, root or open file) leads, for an ordinary
// user, only where its text says, under the same rule; run as root it is
// never followed. The last component is opened from the
// folder held for it. So whatever is swapped for what while the walk goes
// down, each level is the one the walk looked at: a check of a path is the
// open of it.
//
// The rule: run as root (the file-system user id), a link is followed only
// where root owns it and the folder that holds it may be written by root
// alone (owned by root, no write for group or others), and never a magic
// link of /proc. Root can write
// everywhere, so a link that an ordinary user made or owns, or could replace,
// would let her point root's reads and writes at files she may not touch: the
// kernel's protected-links idea, made strict for the one user it does not
// restrain. Links root keeps in its own folders (/bin, /var/run) are
// followed. An ordinary user follows every link, but for one in a sticky
// folder everybody may write (/tmp) that neither she nor the folder's owner
// owns, as the kernel's protected-links rule has it.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

namespace platform {

// True when the rule refuses links root does not own: the process (its
// file-system identity) runs as root.
bool RefusesForeignLinks();

// Why the user runner may not follow a link (its status link) that lies in a
// folder (its status folder); empty when she may. magic tells a link of a
// process in /proc (its working folder, root, open files), which root never
// follows. path names the link in the reason: "/media/anna/disk/backup is a
// link owned by anna".
QString LinkRefusal(uid_t runner, const struct stat& link, const struct stat& folder, bool magic, const QString& path);

// Opens path with flags (and mode when O_CREAT is among them) in one walk
// under the rule. O_NOFOLLOW among flags leaves a link in the last component
// unfollowed, as open does. -1 with errno set and why filled on failure: a
// refused link is ELOOP, and why names it and its owner.
int OpenTrustedPath(const QString& path, int flags, QString* why, mode_t mode = 0);

// Opens the folder that holds path's last component (O_PATH, so that a
// folder one may write but not list can be opened too) in one walk under the
// rule, and gives that component's name. With followLast, a link in the last
// component is followed (its chain to the end, under the rule) and the folder
// and name are those of the end of the chain: what a save through the links
// replaces. -1 with errno set and why filled on failure; a path whose last
// component names no file ("/", "x/..", or a chain of links that ends so) is
// EISDIR.
int OpenTrustedFolderOf(const QString& path, QByteArray& name, QString* why, bool followLast = false);

// Opens the folder path (O_RDONLY | O_DIRECTORY) in one walk under the rule,
// making each missing level on the way with mode from the level above it, so
// no level is made through a link the rule refuses, nor anywhere but where
// the walk stands. -1 with errno set and why filled on failure.
int MakeTrustedFolder(const QString& path, mode_t mode, QString* why);

// Removes the file at path (a link itself, never what it leads to; never a
// folder), its folder reached in one walk under the rule. True when nothing
// is at path any more.
bool RemoveTrustedFile(const QString& path);

// True when the rule refuses path: a link on it (its last component
// included) may not be followed, or its chain of links does not end; why then
// names the link and its owner. The check is a walk that opens the path as
// far as it exists; a missing level is no refusal.
bool RefusedPath(const QString& path, QString* why);

// Opens relative below the open folder (no "..", no leading "/") without
// following any link on the way, the last level included: in one call where
// the kernel can, else level by level. -1 with errno set when it cannot:
// ELOOP for a link on the way, EXDEV for "..".
int OpenBeneath(int folder, const QByteArray& relative, int flags);

// Seam for tests: whether OpenBeneath goes level by level, as where the
// kernel cannot resolve a path without links in one call.
void SetOpenedBeneathLevelByLevel(bool levelByLevel);

// How a folder is opened: as a place only (O_PATH: its identity can be read
// and the folders below it opened, without permission to list it), or for
// reading its entries.
enum class FolderOpen { AsPlace, ForReading };

// OpenTrustedPath for a folder opened as how says.
int OpenTrustedFolder(const QString& path, FolderOpen how, QString* why);

// OpenBeneath for the folder below (a path below folder, "" for folder
// itself) opened as how says.
int OpenFolderBeneath(int folder, const QString& below, FolderOpen how);

// What a read of a whole file under the rule found.
enum class TrustedRead {
    Read,     // data holds the file's bytes
    Missing,  // nothing at all at the path, not even a link
    Refused,  // a link on the path is refused (why names it and its owner)
    Failed,   // a folder, FIFO, device, a link that leads nowhere, no permission, a read error
};

// Reads the regular file at path whole, opened with OpenTrustedPath and
// never waiting on a FIFO. why says what went wrong unless the result is Read.
TrustedRead ReadTrustedFile(const QString& path, QByteArray& data, QString* why);

// Seam for tests: step is called with the path of each folder level the walk
// has just entered (and so holds), before it looks at the next component, and
// of the last component once it is open, so a test can swap what lies there
// at that exact point. Empty to stop.
void SetTrustedWalkStep(std::function<void(const QString& entered)> step);

}  // namespace platform

#pragma once
// The folders a series of copies into one backup folder holds open: the
// backup folder, the target folder and the source folder of the last copy,
// and the owners and bits the kept folders are to take at the end.
#include "platform/CopyOutcome.h"
#include "platform/CopyOwner.h"
#include "platform/CopyTemporary.h"
#include "platform/Descriptor.h"
#include "platform/FoldedNames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace platform {

// What a series of copies into one backup folder remembers: the backup
// folder itself, held open so that every folder below it is reached from it
// and never by its path again; the source folder and the target folder of
// the last copy, held open so that the next file of the same folder (the rows
// come folder by folder) needs no folder to be opened again; the folders it
// has already cleared of temporary copies left by an earlier, interrupted
// run; and the folders whose owner and bits are to follow a source folder
// once the run is done with them. A held folder that is renamed or replaced
// meanwhile still names the folder the run opened, so a link put in its
// place is never followed; one deleted meanwhile is made and entered afresh.
struct CopyRun {
    CopyRun() = default;
    // Gives the folders their bits (finishFolders) when not done yet.
    ~CopyRun();
    CopyRun(const CopyRun&) = delete;
    CopyRun& operator=(const CopyRun&) = delete;

    // Opens the backup folder: destination, reached under the link rule of
    // OpenTrustedPath (run as root, no link root does not own is followed on
    // its way), and with level (one folder name) the folder level in it, made
    // where missing (private when run as root) and opened without following a
    // link. Run as root, a level that already exists is used only when root
    // owns it and nobody else may write in it, and the backup folder only
    // when what the run makes in it is root's and private as the disk
    // reports it (a stick mounted for a user gives everything to that user,
    // or shows every folder open to all). False, with the system's error
    // in error and the reason in backupFolderReason, when it cannot be opened
    // or made, when anything but a folder holds the name level, or when it is
    // refused. Once called, the copies go into the folder opened, or fail when
    // none was.
    bool openBackupFolder(const QString& destination, const QString& level, int& error);
    bool backupFolderTried = false;
    int backupFolder = -1;
    int backupFolderError = 0;   // why the backup folder could not be opened
    QString backupFolderReason;  // the same as a text for the logs
    bool backupFolderCleared = false;
    // Whether what is made in the backup folder inherits access control
    // list entries from it.
    bool backupPassesOnAccess = false;

    ClearedFolders clearedFolders;

    // Set when the relative folder of every copy repeats the source file's own
    // folder path (the copies keep their paths): each level entered stands for
    // the source folder of the same path ("/" and the levels up to it). While
    // the run copies, such a level keeps write and search for its owner; its
    // bits (and, run as root, its owner and group) follow the source folder
    // when finishFolders is called, so a private folder stays private in the
    // backup and a read-only one stays read-only without failing its copies.
    // The source folder's owner and bits are those the run read from the
    // folder it held when it first copied into the level, never read again
    // by its path. Run as root, a level that already exists is used only when
    // it belongs to root or to the source folder's owner and grants nobody
    // more write access than the source folder does.
    bool mirrorSourceFolders = false;
    // The source folders' owners and bits, by path without the leading "/".
    std::map<QByteArray, FolderBits> sourceFolderBits;
    // A folder of the backup that stands for a source folder, as the run
    // first entered it: held open (while the process may hold that many
    // descriptors) so that its owner and bits are given through it at the
    // end and never through its path; its identity, against which a later
    // entry by its name is checked; and the bits of the source folder it
    // follows, once known.
    struct KeptFolder {
        int fd = -1;
        quint64 device = 0;
        quint64 inode = 0;
        bool hasBits = false;
        FolderBits bits;
    };
    // By relative path of the backup folder.
    std::map<QByteArray, KeptFolder> keptFolders;
    std::size_t keptFoldersHeld = 0;
    // Gives every kept folder the bits of its source folder, the deepest
    // first, and its owner and group where they may be given (run as root),
    // through the descriptor the run holds; a folder that cannot be given
    // them keeps no set-ID bit. Returns a line (the relative path, " - " and
    // the reason) for each folder that could not be given its bits.
    QStringList finishFolders();

    // The held target folder: its descriptor (-1, or the backup folder's own)
    // and its relative folder as the caller gave it.
    int heldFolder = -1;
    QString heldRelative;
    // Whether the next copy into the held folder checks that the disk keeps
    // the bits it is given (once for each folder entered).
    bool verifyModes = false;
    // Whether what is made in the held folder inherits access control list
    // entries from it, which each copy then drops.
    bool heldPassesOnAccess = false;
    // Run as root, the levels of the held folder that another user may move
    // out of the folder they are in, each with that folder's descriptor and
    // the level's identity: checked before every copy into the held folder,
    // so that a folder moved out of the backup takes no further copy.
    struct PlacedLevel {
        int parent;
        QByteArray name;
        quint64 device;
        quint64 inode;
        QByteArray path;
    };
    std::vector<PlacedLevel> heldPlacement;
    // The held source side: the listed folder the sources are opened from and
    // the folder of the last source, with their paths.
    int listedFolder = -1;
    QByteArray listedPath;
    int sourceFolder = -1;
    QByteArray sourcePath;
    void release();

    // What the destination could not keep (LostOnDestination bits): the run
    // names it once in its log, and it is no error of the run.
    unsigned lostOnDestination = 0;
    // What the run learnt of each target folder (by its relative path in the
    // backup folder) about upper and lower case in names, and the originals
    // of the copies it made in folders that do not tell them apart, by the
    // folder's relative path, "/" and the folded name.
    std::map<QByteArray, FoldedFolder> foldedFolders;
    QHash<QString, QString> foldedCopies;
    // What the run learnt of the folder the last copy went into, and its key.
    FoldedFolder* heldFolding = nullptr;
    QByteArray heldLevels;
    // The key of name in foldedCopies, in the folder the last copy went into.
    QString foldedCopyKey(const QByteArray& name) const;
    // Notes a file the run itself made in the backup folder (its lists), so
    // that no copy of another spelling of its name takes its place.
    void noteOwnFile(const QString& name, const QString& path);
};

// Opens (and makes where missing) each level of relative below the open
// folder, never following a symbolic link. The open folder is replaced by the
// last level. With mirrorRun, relative repeats a source folder's path and each
// level follows the source folder it stands for; run as root, a level that
// exists and was not entered by this run before must pass
// ForeignFolderReason; a level it entered before must still be the folder
// it noted then (else a failed copy: it was moved or replaced); and where
// the destination does not tell upper and
// lower case apart, a level stored under another spelling takes the new one
// unless a source folder of that spelling is still there (a failed copy
// naming both). Without make, a missing level fails with ENOENT.
CopyOutcome EnterFolders(Descriptor& folder, const QByteArray& relative, CopyRun* mirrorRun, bool make = true);

// The levels of a relative folder, joined by "/" without "." levels, empty
// ones and "/" at either end: the key of a target folder in a run.
QByteArray TargetLevels(const QString& relative);

// The target folder of a copy in run: the backup folder itself, the folder
// held for the last copy when it is the same relative folder, else its
// levels made and entered from the backup folder, cleared of leftovers and
// held for the next copy. entered tells that the folder was entered now.
// -1, with failed filled, when it cannot be reached.
int RunTargetFolder(CopyRun& run, const QString& root, const QString& relativeFolder, bool& entered,
                    CopyOutcome& failed);

// The folder of source, held in run: the one held for the last source when
// it is the same folder from the same listed folder, else opened afresh
// from listedFolder (reached under the link rule; "/" when the source lies
// below no listed folder) without following a link below it. name is the
// source's name in it. -1, with failed filled, when it cannot be opened.
int RunSourceFolder(const QByteArray& source, const QByteArray& listedFolder, CopyRun& run, QByteArray& name,
                    CopyOutcome& failed);


}  // namespace platform

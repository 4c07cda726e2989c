#pragma once
// Copying one file into place without ever destroying an older copy: the data
// goes into a temporary file in the target's folder, which takes the source's
// permission bits and modification time and only then gets the target's name.
// The temporary file has no name while it is written where the file system
// allows it (a killed copy leaves nothing behind); elsewhere it is named by one
// strict pattern and renamed over the target. A symbolic link is copied as a
// link with the same target, never followed. The kernel's copy offload is used
// where the file systems allow it, and the holes of a sparse file stay holes.
// The data moves in chunks (32 MB), and the waiting window events are handled
// between them, so a big file or a slow disk never leaves the windows frozen.
#include "platform/ByteCopy.h"
#include "platform/CopyOutcome.h"
#include "platform/CopyRun.h"
#include "platform/CopyTemporary.h"

#include <QString>

#include <QByteArray>

#include <functional>

namespace platform {

// Copies the regular file source to the file path target. On any failure the
// target is left exactly as it was and no temporary file remains. A target that
// already is the source file (the same path, a link to it, a hard link) is left
// alone and the copy fails (SameFile). A source that is a symbolic link is
// copied as a link with the same target and the link's own time. Any other
// source that is no regular file (a folder, a FIFO) fails at once; the source
// is read without blocking, so a file whose read would wait (a kernel message
// queue) fails instead of hanging.
CopyOutcome CopyFileKeepingTimes(const QString& source, const QString& target);

// The same for a restore of the backup copy over the original: run as root,
// the restored file (or link) takes the owner and group of the original it
// replaces, not root's.
CopyOutcome RestoreFileCopy(const QString& copy, const QString& original);

// The same into root + relativeFolder + name, where root is run's backup
// folder once it was opened (openBackupFolder), else the folder of that path.
// The levels of relativeFolder are made where missing and entered one by one
// without following symbolic links, so the copy never lands outside root: a
// link (or "..") on the way fails with LeavesFolder. With run, the source is
// opened from listedFolder, the listed folder that holds it (ending in "/"),
// reached under the link rule of OpenTrustedPath, and from there without
// following any link (a level that is a link fails with SourceLeavesFolder);
// a source below no listed folder (listedFolder empty) is opened from "/"
// without following any link at all. Each target folder is first cleared,
// once per run, of the temporary copies an interrupted run left there, and
// the levels follow the source folders when run->mirrorSourceFolders. A copy
// (or link) takes the source's owner and group where the process may give
// them (run as root); a copy that cannot be given them keeps no set-user-ID
// or set-group-ID bit.
CopyOutcome CopyFileBelow(const QString& source, const QString& root, const QString& relativeFolder,
                          const QString& name, CopyRun* run = nullptr, const QString& listedFolder = {});

// Seam for tests: a step run before each copy opens its source, with the
// source's path (tests change the file system with it between two copies; an
// empty one removes it). The other seams of a copy are in ByteCopy.h,
// CopyTemporary.h and CopyRun.h.
void SetBeforeCopyStep(std::function<void(const QString&)> step);
// A step run as soon as a link copy exists under its temporary name, with
// its folder and that name (tests look at it, or take it, there).
void SetAfterLinkMadeStep(std::function<void(int, const QByteArray&)> step);

}  // namespace platform

#pragma once
// What one copy (or restore) of a file came to.
#include <QString>

namespace platform {

enum class CopyResult {
    Copied,         // the target now holds the source's data
    SourceFailed,   // the source could not be opened or read (missing, a folder, I/O error, a read that would block)
    TargetFailed,   // the temporary file could not be created or written (folder missing, disk full)
    ReplaceFailed,  // the data was copied but the existing target could not be replaced
    SameFile,       // the target is the source itself (the same file system object)
    FolderFailed,   // a level of the target folder could not be made or entered
    LeavesFolder,   // the target folder is reached through a symbolic link (or "..") below the root
    SourceLeavesFolder,  // a folder on the source's path below its listed folder is a symbolic link now
    FolderRefused,       // run as root, a target folder that exists belongs to another user or others may write in it
    NameClash,           // the destination does not tell this name from another original's, whose copy stands there
};

struct CopyOutcome {
    CopyResult result = CopyResult::Copied;
    int error = 0;            // the system's error number, 0 when copied
    QString description;      // the system's text for it
    qint64 bytes = 0;         // the target's size when copied (a link's: the length of its target)
    qint64 modifiedSecs = 0;  // the source's last-modified time (seconds since 1970 UTC) when copied
    bool ok() const { return result == CopyResult::Copied; }
};

// A failed outcome with the system's text for error.
CopyOutcome CopyFailure(CopyResult result, int error);

}  // namespace platform

#pragma once
// The temporary files a copy is written into before it takes its name: an
// unnamed file where the file system allows one (a killed copy leaves
// nothing behind), elsewhere a file named by one strict pattern, which a
// later run removes where an interrupted one left it.
#include "platform/CopyOutcome.h"

#include <QByteArray>

#include <set>
#include <utility>

#include <sys/stat.h>

namespace platform {

// A named temporary copy is called kTemporaryCopyPrefix, 12 lower-case hex
// digits and kTemporaryCopySuffix (".corvex-copy-0123456789ab.tmp"). A regular
// file or link of exactly that name in a target folder is a copy an
// interrupted run left behind (an empty folder of that name, a probe); any
// other name is the user's own.
inline constexpr char kTemporaryCopyPrefix[] = ".corvex-copy-";
inline constexpr char kTemporaryCopySuffix[] = ".tmp";
bool IsTemporaryCopyName(const QByteArray& name);

// A fresh name of the one pattern of our temporary copies.
QByteArray TemporaryCopyName();

// Folders (device and inode) already cleared of leftovers in one run.
using ClearedFolders = std::set<std::pair<quint64, quint64>>;

// Removes the temporary copies an interrupted run left in folder (its status
// st), once per folder and run: regular files and links named exactly by our
// pattern, and empty folders of the pattern. A user's file whose name merely
// begins like one is never touched.
void ClearLeftoverCopies(int folder, const struct stat& st, ClearedFolders& cleared);

// An unnamed file in the folder (it vanishes with a killed run), where the
// file system allows one and it can be given a name later; else one named by
// the pattern. name stays empty for an unnamed file.
int CreateTemporaryCopy(int folder, QByteArray& name);

// Gives the unnamed file fd the name name in folder; fails with EEXIST when
// the name is taken.
int NameUnnamedCopy(int fd, int folder, const char* name);

// Renames the complete temporary tempName over targetName. On failure, result
// says whether an older copy stood in the way (ReplaceFailed) or not.
bool RenameCopyOver(int folder, const QByteArray& tempName, const QByteArray& targetName, CopyResult& result,
                    int& error);

// Seam for tests: whether temporary copies may be unnamed (false writes them
// under a name, as on a file system without unnamed files).
void SetUnnamedTemporaryCopies(bool allowed);

}  // namespace platform

#pragma once
// Moving the bytes of one open file into another: offloaded to the kernel
// where the file systems allow it, else read and written in blocks; the
// holes of a sparse file stay holes. The data moves in chunks (32 MB), and
// the waiting window events are handled between them, so a big file or a
// slow disk never leaves the windows frozen.
#include <QtGlobal>

#include <functional>

#include <sys/stat.h>

namespace platform {

// Copies the whole of the open regular file in (its status st) into the
// empty file out, at the same offsets. copied is the target's size; on
// failure readFailed tells that the source's side failed (errno is set).
// A source that became shorter meanwhile ends the copy early.
bool CopyFileData(int in, int out, const struct stat& st, bool& readFailed, qint64& copied);

// Seams for tests: the size of one chunk (0 restores 32 MB), a step run after
// each chunk before the window events are handled (tests slow the copy with
// it; an empty one removes it), and whether the kernel may copy the bytes
// itself (false reads and writes them, as between file systems it cannot
// copy between).
void SetCopyChunkSize(qint64 bytes);
void SetCopyChunkPacer(std::function<void()> pacer);
void SetCopyOffload(bool allowed);

}  // namespace platform

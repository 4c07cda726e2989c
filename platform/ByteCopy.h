#pragma once
// Moving the bytes of one open file into another: offloaded to the kernel
// where the file systems allow it (a refusal is remembered for the two file
// systems), else sent by the kernel or read and written in blocks; the holes
// of a sparse file stay holes. The data moves in chunks (32 MB), and
// the waiting window events are handled between them, so a big file or a
// slow disk never leaves the windows frozen.
#include <QtGlobal>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Copies the open regular file in (its status st) into the empty file out,
// at the same offsets, up to the size st gives (0: up to the end). copied is
// the target's size; on failure readFailed tells that the source's side
// failed (errno is set). A source that became shorter meanwhile ends the copy
// early; what was appended meanwhile is not copied.
bool CopyFileData(int in, int out, const struct stat& st, bool& readFailed, qint64& copied);

// The kernel's copy offload, as copy_file_range is called (without flags).
using OffloadCall = std::function<ssize_t(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t length)>;

// Seams for tests: the size of one chunk (0 restores 32 MB), a step run after
// each chunk before the window events are handled (tests slow the copy with
// it; an empty one removes it), whether the kernel may copy the bytes itself
// and the call that asks it to (empty: copy_file_range; either forgets the
// file systems it refused), and whether the kernel may send the bytes (with
// neither, they are read and written, as between file systems where the
// kernel can do neither).
void SetCopyChunkSize(qint64 bytes);
void SetCopyChunkPacer(std::function<void()> pacer);
void SetCopyOffload(bool allowed, OffloadCall call = {});
void SetCopySend(bool allowed);

}  // namespace platform

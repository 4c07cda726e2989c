#include "platform/ByteCopy.h"

#include "platform/EventLoop.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

// A read that would wait (the source is opened without blocking) is a failed read.
bool isReadError(int error) {
    return error == EIO || error == EISDIR || error == EBADF || error == EAGAIN || error == EWOULDBLOCK;
}

// How much of a file's data is copied between two turns of the windows.
constexpr qint64 kDefaultChunk = qint64(32) << 20;
qint64 chunkBytes = kDefaultChunk;
std::function<void()> chunkPacer;
bool offloadAllowed = true;

// Between two chunks of one file's data the waiting window events are handled,
// so that a big file (or a slow disk) never leaves the windows frozen.
void betweenChunks() {
    if (chunkPacer) chunkPacer();
    YieldToWindows();
}

// Errors of the copy offload that mean it cannot serve these two files (other
// file systems, or a kind of file it does not handle): the bytes are then
// read and written instead.
bool notOffloadable(int error) {
    return error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == EPERM;
}

// Writes all of buffer[0, n) to out at offset.
bool pwriteAll(int out, const char* buffer, size_t n, off_t offset) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(out, buffer + done, n - done, offset + off_t(done));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(w);
    }
    return true;
}

// The state of one file's copy across its ranges.
struct RangeCopy {
    bool offload = offloadAllowed;  // cleared for good when the kernel refuses
    bool readFailed = false;        // after a failure: the source's side failed
    qint64 copied = 0;              // bytes copied so far
    qint64 sinceTurn = 0;           // bytes since the windows last had their turn
    std::vector<char> buffer;       // for reading and writing, once the offload is refused
};

// Copies len bytes at offset of in to the same offset of out (with len < 0,
// up to the end of in), offloaded to the kernel where it can, else read and
// written in blocks. The windows get their turn after each full chunk: a small
// file is one short chunk and needs none. A source that became shorter
// meanwhile ends the range early.
bool copyRange(int in, int out, off_t offset, off_t len, RangeCopy& copy) {
    while (len != 0) {
        const size_t want = size_t(len < 0 ? chunkBytes : std::min<qint64>(len, chunkBytes));
        ssize_t n;
        if (copy.offload) {
            loff_t from = offset, to = offset;
            n = ::copy_file_range(in, &from, out, &to, want, 0);
            if (n < 0 && notOffloadable(errno)) {
                copy.offload = false;
                continue;
            }
        } else {
            if (copy.buffer.empty()) copy.buffer.resize(size_t(std::min<qint64>(chunkBytes, qint64(1) << 20)));
            n = ::pread(in, copy.buffer.data(), std::min(want, copy.buffer.size()), offset);
            if (n > 0 && !pwriteAll(out, copy.buffer.data(), size_t(n), offset)) return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            // The offload does not tell which side failed; a failed read does.
            copy.readFailed = !copy.offload || isReadError(errno);
            return false;
        }
        if (n == 0) return true;
        offset += n;
        if (len > 0) len -= n;
        copy.copied += n;
        copy.sinceTurn += n;
        if (copy.sinceTurn >= chunkBytes) {
            copy.sinceTurn = 0;
            betweenChunks();
        }
    }
    return true;
}

// Copies the whole of in to out. copied is the number of bytes copied.
bool copyData(int in, int out, bool& readFailed, qint64& copied) {
    RangeCopy copy;
    const bool ok = copyRange(in, out, 0, -1, copy);
    readFailed = copy.readFailed;
    copied = copy.copied;
    return ok;
}

// A file that holds fewer blocks than its size needs may have holes (it may
// also just be compressed, which costs nothing more than two seeks).
bool mayHaveHoles(const struct stat& st) { return qint64(st.st_blocks) * 512 < qint64(st.st_size); }

// Copies only the data regions of in, each to the same offset of out, so the
// holes between them stay holes; the target's size is set at the end, which
// keeps a hole at the end one too. copied is the target's size.
bool copySparse(int in, int out, bool& readFailed, qint64& copied) {
    RangeCopy copy;
    off_t position = 0;
    for (;;) {
        const off_t data = ::lseek(in, position, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // no data after position
            readFailed = true;
            return false;
        }
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) {
            readFailed = true;
            return false;
        }
        if (!copyRange(in, out, data, hole - data, copy)) {
            readFailed = copy.readFailed;
            return false;
        }
        position = hole;
    }
    const off_t end = ::lseek(in, 0, SEEK_END);
    if (end < 0) {
        readFailed = true;
        return false;
    }
    const off_t size = std::max(end, position);
    if (::ftruncate(out, size) != 0) return false;
    copied = qint64(size);
    return true;
}

}  // namespace

bool CopyFileData(int in, int out, const struct stat& st, bool& readFailed, qint64& copied) {
    return mayHaveHoles(st) ? copySparse(in, out, readFailed, copied) : copyData(in, out, readFailed, copied);
}

void SetCopyChunkSize(qint64 bytes) { chunkBytes = bytes > 0 ? bytes : kDefaultChunk; }

void SetCopyChunkPacer(std::function<void()> pacer) { chunkPacer = std::move(pacer); }

void SetCopyOffload(bool allowed) { offloadAllowed = allowed; }

}  // namespace platform

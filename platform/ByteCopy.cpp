#include "platform/ByteCopy.h"

#include "platform/EventLoop.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>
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
bool sendAllowed = true;
OffloadCall offloadCall;

// The pairs of file systems (the source's device, the target's) between which
// the kernel refused the offload in this process. The refusal is a property of
// the two file systems, so each pair is tried once: a run that copies into
// another disk pays for one refused call, not one for every file. Copies run
// in the event thread only.
std::vector<std::pair<dev_t, dev_t>> refusedPairs;

// The buffer of the copies that read and write, made once for the process and
// never cleared: a copy reads into it before it writes from it. A copy started
// by a window event between two chunks of another reuses it safely, as each
// chunk is written out before the windows get their turn.
constexpr size_t kBufferBytes = size_t(1) << 20;
std::unique_ptr<char[]> buffer;

char* copyBuffer() {
    if (!buffer) buffer.reset(new char[kBufferBytes]);
    return buffer.get();
}

// Between two chunks of one file's data the waiting window events are handled,
// so that a big file (or a slow disk) never leaves the windows frozen.
void betweenChunks() {
    if (chunkPacer) chunkPacer();
    YieldToWindows();
}

// Errors of the copy offload that mean it cannot serve these two files (other
// file systems, or a kind of file it does not handle): the bytes are then
// moved another way.
bool notOffloadable(int error) {
    return error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == EPERM;
}

ssize_t offload(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t length) {
    return offloadCall ? offloadCall(in, inOffset, out, outOffset, length)
                       : ::copy_file_range(in, inOffset, out, outOffset, length, 0);
}

// The device of the open file fd; 0 when its status cannot be read.
dev_t deviceOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_dev : 0;
}

// True when the kernel refused the offload from the source's file system
// (device from) into out's earlier in this process.
bool refusedBefore(dev_t from, int out) {
    if (refusedPairs.empty()) return false;  // the usual case: no second status read
    return std::find(refusedPairs.begin(), refusedPairs.end(), std::pair(from, deviceOf(out))) != refusedPairs.end();
}

void rememberRefusal(dev_t from, int out) {
    const std::pair<dev_t, dev_t> pair(from, deviceOf(out));
    if (std::find(refusedPairs.begin(), refusedPairs.end(), pair) == refusedPairs.end()) refusedPairs.push_back(pair);
}

// Writes all of buffer[0, n) to out at offset.
bool pwriteAll(int out, const char* data, size_t n, off_t offset) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(out, data + done, n - done, offset + off_t(done));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(w);
    }
    return true;
}

// How the bytes of a range move, in the order they are tried: copied by the
// kernel within the file systems (the offload), sent by the kernel from the
// source's cache into the target (which works across file systems, but only
// at the target's own position), or read and written through the buffer.
enum class Way { Offload, Send, ReadWrite };

// The state of one file's copy across its ranges.
struct RangeCopy {
    Way way = Way::ReadWrite;
    bool streamed = false;  // the target is written from its start, in one run
    dev_t sourceDevice = 0;
    bool readFailed = false;  // after a failure: the source's side failed
    qint64 copied = 0;        // bytes copied so far
    qint64 sinceTurn = 0;     // bytes since the windows last had their turn
};

// The way after the offload. Sending writes at the target's own position,
// which only a target still empty that is written in one run is sure to be at.
Way afterOffload(const RangeCopy& copy) {
    return sendAllowed && copy.streamed && copy.copied == 0 ? Way::Send : Way::ReadWrite;
}

// The first way for a copy whose source lies on device: the offload unless
// the kernel refused it between these file systems before; sending only where
// the target is written from its start in one run (streamed).
RangeCopy startCopy(dev_t device, int out, bool streamed) {
    RangeCopy copy;
    copy.streamed = streamed;
    copy.sourceDevice = device;
    copy.way = offloadAllowed && !refusedBefore(device, out) ? Way::Offload : afterOffload(copy);
    return copy;
}

// Copies len bytes at offset of in to the same offset of out (with len < 0,
// up to the end of in), the first way that serves them. The windows get their
// turn after each full chunk: a small file is one short chunk and needs none.
// A source that became shorter meanwhile ends the range early.
bool copyRange(int in, int out, off_t offset, off_t len, RangeCopy& copy) {
    while (len != 0) {
        const size_t want = size_t(len < 0 ? chunkBytes : std::min<qint64>(len, chunkBytes));
        ssize_t n;
        if (copy.way == Way::Offload) {
            loff_t from = offset, to = offset;
            n = offload(in, &from, out, &to, want);
            if (n < 0 && notOffloadable(errno)) {
                rememberRefusal(copy.sourceDevice, out);
                copy.way = afterOffload(copy);
                continue;
            }
        } else if (copy.way == Way::Send) {
            loff_t from = offset;
            n = ::sendfile(out, in, &from, want);
            if (n < 0 && errno != EINTR) {
                // Whatever stopped it, the rest is read and written: that
                // either serves a target the kernel cannot send into, or
                // meets the failure again and tells which side failed.
                copy.way = Way::ReadWrite;
                continue;
            }
        } else {
            char* data = copyBuffer();
            n = ::pread(in, data, std::min(want, kBufferBytes), offset);
            if (n > 0 && !pwriteAll(out, data, size_t(n), offset)) return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            // The offload does not tell which side failed; a failed read does.
            copy.readFailed = copy.way == Way::ReadWrite || isReadError(errno);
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

// Copies in to out whole. The copy stops at the size the source had when its
// status was read: no further read learns that the end has come, and a copy
// holds the file as its status (size and time) describes it; what is
// appended meanwhile changes the source's time, and goes with its next copy.
// A size of 0 is read to the end, as the kernel's own files hold data behind
// that size, and an empty file costs one read. copied is the number of bytes
// copied.
bool copyData(int in, int out, const struct stat& st, bool& readFailed, qint64& copied) {
    const bool sized = st.st_size > 0;
    RangeCopy copy = sized ? startCopy(st.st_dev, out, true) : RangeCopy{};
    const bool ok = copyRange(in, out, 0, sized ? off_t(st.st_size) : off_t(-1), copy);
    readFailed = copy.readFailed;
    copied = copy.copied;
    return ok;
}

// A file that holds fewer blocks than its size needs may have holes (it may
// also just be compressed, which costs nothing more than two seeks).
bool mayHaveHoles(const struct stat& st) { return qint64(st.st_blocks) * 512 < qint64(st.st_size); }

// Copies only the data regions of in below the size its status gives, each
// to the same offset of out, so the holes between them stay holes; the
// target's size is set at the end, which keeps a hole at the end one too. A
// source that became shorter meanwhile gives a shorter copy. copied is the
// target's size.
bool copySparse(int in, int out, const struct stat& st, bool& readFailed, qint64& copied) {
    RangeCopy copy = startCopy(st.st_dev, out, false);
    off_t position = 0;
    while (position < st.st_size) {
        const off_t data = ::lseek(in, position, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // no data after position
            readFailed = true;
            return false;
        }
        if (data >= st.st_size) break;
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) {
            readFailed = true;
            return false;
        }
        const off_t stop = std::min(hole, st.st_size);
        if (!copyRange(in, out, data, stop - data, copy)) {
            readFailed = copy.readFailed;
            return false;
        }
        position = stop;
    }
    const off_t end = ::lseek(in, 0, SEEK_END);
    if (end < 0) {
        readFailed = true;
        return false;
    }
    const off_t size = std::min(end, st.st_size);
    if (::ftruncate(out, size) != 0) return false;
    copied = qint64(size);
    return true;
}

}  // namespace

bool CopyFileData(int in, int out, const struct stat& st, bool& readFailed, qint64& copied) {
    return mayHaveHoles(st) ? copySparse(in, out, st, readFailed, copied) : copyData(in, out, st, readFailed, copied);
}

void SetCopyChunkSize(qint64 bytes) { chunkBytes = bytes > 0 ? bytes : kDefaultChunk; }

void SetCopyChunkPacer(std::function<void()> pacer) { chunkPacer = std::move(pacer); }

void SetCopyOffload(bool allowed, OffloadCall call) {
    offloadAllowed = allowed;
    offloadCall = std::move(call);
    refusedPairs.clear();
}

void SetCopySend(bool allowed) { sendAllowed = allowed; }

}  // namespace platform

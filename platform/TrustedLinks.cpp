#include "platform/TrustedLinks.h"

#include "platform/ByteText.h"
#include "platform/Descriptor.h"
#include "platform/SystemInfo.h"

#include <QList>

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/fsuid.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace platform {
namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int kMaxLinks = 40;

std::function<void(const QString&)>& walkStep() {
    static std::function<void(const QString&)> step;
    return step;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

uid_t fileSystemUser() { return uid_t(::setfsuid(uid_t(-1))); }

// The inode of the root folder of /proc, which holds its ordinary links
// (self, mounts); every link in a folder below it is one of a process.
constexpr ino_t kProcRootInode = 1;

// True when folder (open, its status st) is a folder of /proc below its
// root: a link in it is a magic link.
bool holdsMagicLinks(int folder, const struct stat& st) {
    struct statfs fs {};
    return st.st_ino != kProcRootInode && ::fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// The components of path, in order ("" and "." left out).
std::deque<QByteArray> componentsOf(const QByteArray& path) {
    std::deque<QByteArray> parts;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty() && part != ".") parts.push_back(part);
    return parts;
}

// The folders a walk holds: the one it started from first, the one it stands
// in last, each with its path as the walk wrote it ("/" for the root).
class HeldFolders {
public:
    HeldFolders() = default;
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;
    ~HeldFolders() { clear(); }

    // Starts at "/", or at the working folder for a relative path.
    bool start(bool atRoot) {
        clear();
        const int fd = ::open(atRoot ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        QByteArray path("/");
        if (!atRoot) {
            char cwd[PATH_MAX];
            path = ::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QByteArray(".");
        }
        m_fds.push_back(fd);
        m_paths.push_back(path);
        return true;
    }
    int fd() const { return m_fds.back(); }
    const QByteArray& path() const { return m_paths.back(); }
    QByteArray pathOf(const QByteArray& part) const { return (path() == "/" ? QByteArray() : path()) + '/' + part; }
    void enter(int fd, const QByteArray& part) {
        m_paths.push_back(pathOf(part));
        m_fds.push_back(fd);
    }
    // Back to the folder the walk came from; above the one it started from,
    // the folder's own parent (the root's is the root).
    bool up() {
        if (m_fds.size() > 1) {
            ::close(m_fds.back());
            m_fds.pop_back();
            m_paths.pop_back();
            return true;
        }
        const int parent = ::openat(m_fds.back(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) return false;
        ::close(m_fds.back());
        m_fds.back() = parent;
        QByteArray& path = m_paths.back();
        const qsizetype slash = path.lastIndexOf('/');
        path = slash > 0 ? path.left(slash) : QByteArray("/");
        return true;
    }
    // Gives away the folder the walk stands in; the others close with the walk.
    int release() {
        const int fd = m_fds.back();
        m_fds.pop_back();
        m_paths.pop_back();
        return fd;
    }

private:
    void clear() {
        for (const int fd : m_fds) ::close(fd);
        m_fds.clear();
        m_paths.clear();
    }
    std::vector<int> m_fds;
    std::vector<QByteArray> m_paths;
};

enum class Goal {
    Open,         // the path itself, opened with the caller's flags
    FolderOf,     // the folder that holds the last component, and its name
    MakeFolders,  // the path as a folder, each missing level made
};

struct WalkRequest {
    Goal goal = Goal::Open;
    bool followLast = true;
    int flags = O_RDONLY;
    mode_t mode = 0;
};

struct WalkResult {
    int fd = -1;
    int error = 0;
    QString why;
    bool refused = false;  // a link the rule does not follow
    bool missing = false;  // nothing at the path itself, not even a link
    QByteArray name;       // FolderOf: the last component
};

// Reads the text of the link held open as fd (O_PATH | O_NOFOLLOW).
bool readLink(int fd, const struct stat& st, QByteArray& target) {
    // A magic link of /proc gives no size.
    target.resize(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlinkat(fd, "", target.data(), size_t(target.size()));
    if (length < 0) return false;
    if (length >= target.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    target.truncate(length);
    return true;
}

WalkResult walkPath(const QByteArray& written, const WalkRequest& request) {
    WalkResult out;
    const auto fail = [&out](int error, const QString& why = {}) {
        out.error = error;
        out.why = why.isEmpty() ? systemError(error) : why;
        return std::move(out);
    };
    if (written.isEmpty()) {
        out.missing = true;
        return fail(ENOENT);
    }
    const uid_t runner = fileSystemUser();
    HeldFolders held;
    if (!held.start(written.startsWith('/'))) return fail(errno);
    std::deque<QByteArray> pending = componentsOf(written);
    // "x/" names what x leads to, as the kernel has it.
    const bool followLast = request.followLast || written.endsWith('/');
    bool followedLast = false;  // a link in the last component was followed
    int links = 0;
    int looksAgain = 0;
    while (!pending.empty()) {
        const QByteArray part = pending.front();
        pending.pop_front();
        if (part == "..") {
            if (!held.up()) return fail(errno);
            continue;
        }
        const bool last = pending.empty();
        const bool level = !last || request.goal == Goal::MakeFolders;
        int error = 0;  // why the component could not be opened as asked
        if (level) {
            // Opened for reading, which mounts an automounted folder; where
            // the folder may be searched but not read, by its place only.
            int fd = ::openat(held.fd(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && errno == EACCES)
                fd = ::openat(held.fd(), part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                held.enter(fd, part);
                if (walkStep()) walkStep()(TextFromBytes(held.path()));
                continue;
            }
            error = errno;
        } else if (request.goal == Goal::Open) {
            const int fd = ::openat(held.fd(), part.constData(), request.flags | O_NOFOLLOW | O_CLOEXEC, request.mode);
            error = errno;
            struct stat st {};
            // Opened as a place only, a link is opened itself.
            const bool linkItself =
                fd >= 0 && (request.flags & O_PATH) && followLast && ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode);
            if (fd >= 0 && !linkItself) {
                if (walkStep()) walkStep()(TextFromBytes(held.pathOf(part)));
                out.fd = fd;
                return out;
            }
            if (linkItself) {
                ::close(fd);
                error = ELOOP;
            }
        } else if (!followLast) {
            out.name = part;
            out.fd = held.release();
            return out;
        }
        // Not opened as asked, or the name a FolderOf ends at: is a link there?
        Descriptor entry(::openat(held.fd(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const int lookError = errno;
        struct stat st {};
        if (entry.fd >= 0 && ::fstat(entry.fd, &st) != 0) return fail(errno);
        const bool isLink = entry.fd >= 0 && S_ISLNK(st.st_mode);
        // O_CREAT | O_EXCL follows no link in the last component, as open has it.
        const bool exclusive = request.goal == Goal::Open && (request.flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
        if (!isLink || (last && (!followLast || exclusive))) {
            if (level && entry.fd < 0 && lookError == ENOENT && request.goal == Goal::MakeFolders) {
                if (::mkdirat(held.fd(), part.constData(), request.mode) != 0 && errno != EEXIST) return fail(errno);
                // Made, or made by somebody else meanwhile: looked at again.
                if (++looksAgain > kMaxLinks) return fail(ELOOP);
                pending.push_front(part);
                continue;
            }
            // Something else took the name since the first look: looked at again.
            const bool changed = entry.fd >= 0 && (error == ENOENT || error == ELOOP || (level && error == ENOTDIR));
            if (changed && (level ? S_ISDIR(st.st_mode) : !isLink)) {
                // A name that changes for ever ends the walk.
                if (++looksAgain > kMaxLinks) return fail(ELOOP);
                pending.push_front(part);
                continue;
            }
            // Nothing at the path, not even a link, when a level on the way is missing.
            out.missing = entry.fd < 0 && lookError == ENOENT && (level || error == ENOENT) && !followedLast;
            if (level) return fail(entry.fd < 0 ? lookError : S_ISDIR(st.st_mode) ? error : ENOTDIR);
            if (request.goal == Goal::FolderOf) {
                out.name = part;
                out.fd = held.release();
                return out;
            }
            return fail(error);
        }
        struct stat folder {};
        if (::fstat(held.fd(), &folder) != 0) return fail(errno);
        const QString named = TextFromBytes(held.pathOf(part));
        const bool magic = holdsMagicLinks(held.fd(), folder);
        if (const QString refusal = LinkRefusal(runner, st, folder, magic, named); !refusal.isEmpty()) {
            out.refused = true;
            return fail(ELOOP, refusal);
        }
        if (++links > kMaxLinks) return fail(ELOOP);
        QByteArray target;
        if (!readLink(entry.fd, st, target)) return fail(errno);
        if (target.isEmpty()) return fail(ENOENT);
        if (last) followedLast = true;
        // A relative target is read from the folder that holds the link.
        if (target.startsWith('/') && !held.start(true)) return fail(errno);
        std::deque<QByteArray> parts = componentsOf(target);
        pending.insert(pending.begin(), parts.begin(), parts.end());
    }
    // The path ends at a folder the walk holds: "/", "x/..", a link to a
    // folder, a folder made.
    if (request.goal == Goal::FolderOf) return fail(EISDIR);
    const int flags = request.goal == Goal::MakeFolders ? O_RDONLY | O_DIRECTORY : request.flags;
    out.fd = ::openat(held.fd(), ".", flags | O_CLOEXEC, request.mode);
    if (out.fd < 0) return fail(errno);
    return out;
}

int finish(WalkResult&& result, QString* why) {
    if (result.fd < 0) {
        if (why) *why = result.why;
        errno = result.error;
    }
    return result.fd;
}

}  // namespace

// The file-system identity decides what the process may reach; it is the
// effective user's unless the thread took another one.
bool RefusesForeignLinks() { return fileSystemUser() == 0; }

QString LinkRefusal(uid_t runner, const struct stat& link, const struct stat& folder, bool magic, const QString& path) {
    if (runner == 0) {
        if (link.st_uid != 0) return path + " is a link owned by " + UserNameOf(link.st_uid);
        // Its text is not what it leads to, and the process it belongs to
        // may be anybody's, whoever /proc says owns it.
        if (magic) return path + " is a link of a process, which is not followed";
        // Whoever may write in the folder may put her own link in its place.
        if (folder.st_uid != 0) return path + " is a link in a folder owned by " + UserNameOf(folder.st_uid);
        if (folder.st_mode & (S_IWGRP | S_IWOTH)) return path + " is a link in a folder other users may write";
        return {};
    }
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (shared && link.st_uid != runner && link.st_uid != folder.st_uid)
        return path + " is a link owned by " + UserNameOf(link.st_uid) + " in a folder every user may write";
    return {};
}

int OpenTrustedPath(const QString& path, int flags, QString* why, mode_t mode) {
    return finish(walkPath(BytesFromText(path), {Goal::Open, (flags & O_NOFOLLOW) == 0, flags, mode}), why);
}

int OpenTrustedFolderOf(const QString& path, QByteArray& name, QString* why, bool followLast) {
    const QByteArray bytes = BytesFromText(path);
    const QByteArray last = bytes.mid(bytes.lastIndexOf('/') + 1);
    name.clear();
    if (last.isEmpty() || last == "." || last == "..") {
        if (why) *why = systemError(EISDIR);
        errno = EISDIR;
        return -1;
    }
    WalkResult result = walkPath(bytes, {Goal::FolderOf, followLast, O_PATH, 0});
    name = result.name;
    return finish(std::move(result), why);
}

int MakeTrustedFolder(const QString& path, mode_t mode, QString* why) {
    return finish(walkPath(BytesFromText(path), {Goal::MakeFolders, true, O_RDONLY | O_DIRECTORY, mode}), why);
}

bool RemoveTrustedFile(const QString& path) {
    QByteArray name;
    const Descriptor folder(OpenTrustedFolderOf(path, name, nullptr));
    if (folder.fd < 0) return errno == ENOENT;
    return ::unlinkat(folder.fd, name.constData(), 0) == 0 || errno == ENOENT;
}

bool RefusedPath(const QString& path, QString* why) {
    WalkResult result = walkPath(BytesFromText(path), {Goal::Open, true, O_PATH, 0});
    if (result.fd >= 0) ::close(result.fd);
    // Run as root, a chain of links that does not end is refused too.
    const bool refused = result.refused || (result.fd < 0 && result.error == ELOOP && RefusesForeignLinks());
    if (refused && why) *why = result.why;
    return refused;
}

namespace {

// Cleared when the kernel lacks openat2 (or a test asks for the other way).
// Worker threads of a scan read it at once.
std::atomic<bool> beneathInOneCall = true;

// One level below held, opened as OpenBeneath does it without openat2: a
// link is ELOOP whatever was asked for. A folder on the way that may be
// searched but not read is opened as a place only.
int openLevel(int held, const QByteArray& part, int flags, bool onTheWay) {
    int fd = ::openat(held, part.constData(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && onTheWay)
        fd = ::openat(held, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    struct stat st {};
    const bool link = fd >= 0 ? ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)
                              : ::fstatat(held, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    if (fd >= 0 && !link) return fd;
    if (fd >= 0) ::close(fd);
    errno = link ? ELOOP : error;
    return -1;
}

}  // namespace

int OpenBeneath(int folder, const QByteArray& relative, int flags) {
    // The folder itself: as a place, the same descriptor again, which needs
    // no search permission in it, as "." would.
    if (relative.isEmpty())
        return (flags & O_PATH) ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0) : ::openat(folder, ".", flags | O_CLOEXEC);
    QList<QByteArray> parts;
    for (const QByteArray& part : relative.split('/'))
        if (!part.isEmpty() && part != ".") parts.append(part);
    if (parts.contains("..")) {
        errno = EXDEV;
        return -1;
    }
    if (beneathInOneCall) {
        struct open_how how {};
        how.flags = quint64(flags | O_CLOEXEC);
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
        const long fd = ::syscall(SYS_openat2, folder, relative.constData(), &how, sizeof how);
        if (fd >= 0 || errno != ENOSYS) return int(fd);
        beneathInOneCall = false;
    }
    Descriptor held(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; i < parts.size() && held.fd >= 0; ++i) {
        const bool last = i + 1 == parts.size();
        const int next = openLevel(held.fd, parts[i], last ? flags : O_RDONLY | O_DIRECTORY, !last);
        if (next < 0 || last) return next;
        held.reset(next);
    }
    return held.fd < 0 ? -1 : ::openat(held.fd, ".", flags | O_CLOEXEC);
}

void SetOpenedBeneathLevelByLevel(bool levelByLevel) { beneathInOneCall = !levelByLevel; }

namespace {
int folderFlags(FolderOpen how) { return how == FolderOpen::AsPlace ? O_PATH | O_DIRECTORY : O_RDONLY | O_DIRECTORY; }
}  // namespace

int OpenTrustedFolder(const QString& path, FolderOpen how, QString* why) {
    return OpenTrustedPath(path, folderFlags(how), why);
}

int OpenFolderBeneath(int folder, const QString& below, FolderOpen how) {
    return OpenBeneath(folder, BytesFromText(below), folderFlags(how));
}

TrustedRead ReadTrustedFile(const QString& path, QByteArray& data, QString* why) {
    data.clear();
    // O_NONBLOCK: a FIFO without a writer is not waited for.
    WalkResult opened = walkPath(BytesFromText(path), {Goal::Open, true, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0});
    if (opened.fd < 0) {
        if (why) *why = opened.why;
        if (opened.refused) return TrustedRead::Refused;
        return opened.missing ? TrustedRead::Missing : TrustedRead::Failed;
    }
    const Descriptor fd(opened.fd);
    struct stat st {};
    const bool known = ::fstat(fd.fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        if (why) *why = known ? QStringLiteral("Not a regular file") : systemError(errno);
        return TrustedRead::Failed;
    }
    data.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = systemError(errno);
            data.clear();
            return TrustedRead::Failed;
        }
        if (n == 0) break;
        data.append(buffer, n);
    }
    return TrustedRead::Read;
}

void SetTrustedWalkStep(std::function<void(const QString& entered)> step) { walkStep() = std::move(step); }

}  // namespace platform

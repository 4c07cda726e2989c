/*
 * Opens a data folder once under the link rule and keeps its descriptor, then opens each data file
 * relative to that descriptor by its last name component, refusing a link at the name and keeping
 * only a regular file, open read-write in append mode. The device and inode noted at each open let
 * later status calls tell whether the folder path or the file's name still reaches the same
 * object. A file made here goes to the folder's owner when run as root and is then filled with its
 * initial content; when that fails, it is unlinked only while its name still holds it. Appends cut
 * a half-written tail back when the size shows nothing else was added. A hook set by tests runs
 * just before each file open.
 */
#include "platform/HeldDataFile.h"

#include "platform/AppendFile.h"
#include "platform/ByteText.h"
#include "platform/Descriptor.h"
#include "platform/TrustedLinks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Function-local static, so the hook exists at first use; an empty function means no step.
std::function<void(const QString&)>& beforeOpen() {
    static std::function<void(const QString&)> step;
    return step;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileStamp stampOf(const struct stat& st) {
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
            qint64(st.st_mtim.tv_nsec)};
}

// Why a link in a data file's place is not used: the link rule's own verdict
// on the path where it refuses the link (naming the link and its owner), else
// that a data file is never reached through a link at all.
QString linkReason(const QString& path) {
    QString why;
    // The path is opened again only to get the link rule's verdict; errno is kept before close can
    // change it.
    const int fd = OpenTrustedPath(path, O_PATH, &why);
    const int error = errno;
    if (fd >= 0) ::close(fd);
    // The rule's text is used only when the rule itself refused (rule active and ELOOP); otherwise
    // the generic ELOOP text.
    return fd < 0 && RefusesForeignLinks() && error == ELOOP ? why : WriteErrorText(ELOOP);
}

}  // namespace

HeldFolder::~HeldFolder() { close(); }

bool HeldFolder::open(const QString& path, QString* why) {
    // Drops any previous descriptor and clears refused(), so a reopen starts clean.
    close();
    m_fd = OpenTrustedPath(path, O_PATH | O_DIRECTORY, why);
    if (m_fd < 0) {
        // Set after close() cleared it; why was already filled by OpenTrustedPath.
        m_refused = RefusesForeignLinks() && errno == ELOOP;
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        if (why) *why = systemError(errno);
        close();
        return false;
    }
    // Kept so isAt can tell whether a later lookup of the path reaches this same folder.
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    return true;
}

void HeldFolder::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_refused = false;
}

bool HeldFolder::isAt(const QString& path) const {
    if (m_fd < 0) return false;
    // Descriptor closes the reopened folder when isAt returns.
    const Descriptor again(OpenTrustedPath(path, O_PATH | O_DIRECTORY, nullptr));
    struct stat st {};
    return again.fd >= 0 && ::fstat(again.fd, &st) == 0 && quint64(st.st_dev) == m_device &&
           quint64(st.st_ino) == m_inode;
}

HeldDataFile::~HeldDataFile() { close(); }

bool HeldDataFile::open(const HeldFolder& folder, const QString& path, bool create, const QByteArray& initial,
                        QString* why) {
    close();
    const auto fail = [&](Failure failure, const QString& reason) {
        m_failure = failure;
        if (why) *why = reason;
        return false;
    };
    const QByteArray bytes = BytesFromText(path);
    // Last component, e.g. "a/b/month.dat" gives "month.dat"; with no "/", lastIndexOf gives -1
    // and the whole path is kept.
    m_name = bytes.mid(bytes.lastIndexOf('/') + 1);
    if (!folder.isOpen()) return fail(Failure::Other, systemError(EBADF));
    // An empty name (path ending in "/"), "." or ".." would reach a folder, not a file.
    if (m_name.isEmpty() || m_name == "." || m_name == "..") return fail(Failure::NotRegular, systemError(EISDIR));
    // Runs after the checks and right before openat, so a test can change the folder at that
    // moment.
    if (beforeOpen()) beforeOpen()(path);

    // O_NONBLOCK: a FIFO in the file's place is not waited for.
    const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor fd;
    bool made = false;
    // O_EXCL makes only a file created by this call count as made; an existing one (EEXIST) falls
    // through to the plain open.
    if (create) {
        fd.reset(::openat(folder.fd(), m_name.constData(), flags | O_CREAT | O_EXCL, NewFileMode()));
        made = fd.fd >= 0;
    }
    if (fd.fd < 0 && (!create || errno == EEXIST)) fd.reset(::openat(folder.fd(), m_name.constData(), flags));
    if (fd.fd < 0) {
        const int error = errno;
        // O_NOFOLLOW fails with ELOOP when the name is a symbolic link.
        if (error == ELOOP) return fail(Failure::Link, linkReason(path));
        if (error == ENOENT && !create) return fail(Failure::Missing, systemError(error));
        if (error == EISDIR || error == ENXIO) return fail(Failure::NotRegular, WriteErrorText(kNotARegularFile));
        return fail(Failure::Other, systemError(error));
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) return fail(Failure::Other, systemError(errno));
    if (!S_ISREG(st.st_mode)) return fail(Failure::NotRegular, WriteErrorText(kNotARegularFile));
    const int status = ::fcntl(fd.fd, F_GETFL);
    // O_NONBLOCK only guarded the open; clearing it gives ordinary blocking reads and writes.
    if (status < 0 || ::fcntl(fd.fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return fail(Failure::Other, systemError(errno));
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    // Ownership passes to m_fd; on every earlier failure Descriptor closed the file.
    m_fd = fd.release();
    // An existing file is kept as found; initial is written only to a file this call made.
    if (!made) return true;

    // Root's new file in her folder is hers before it holds anything.
    QString reason;
    // sizeBefore is 0 because the file is new, so a partial write is cut back to empty.
    if ((::geteuid() != 0 || GiveToFolderOwner(m_fd, folder.fd())) && append(initial, 0, &reason)) return true;
    // A failed handover may leave reason empty; errno then supplies it.
    if (reason.isEmpty()) reason = systemError(errno);
    // The file made a moment ago goes again, unless something else has taken its name.
    struct stat named {};
    // Compared by device and inode without following a link, so a file put at the name meanwhile
    // is not removed.
    if (::fstatat(folder.fd(), m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        quint64(named.st_dev) == m_device && quint64(named.st_ino) == m_inode)
        ::unlinkat(folder.fd(), m_name.constData(), 0);
    close();
    return fail(Failure::Other, reason);
}

void HeldDataFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_failure = Failure::None;
}

// One fstatat relative to the held folder; a link at the name reports its own inode and so never
// matches. now is filled even when the answer is false.
bool HeldDataFile::stillNamed(const HeldFolder& folder, FileStamp& now) const {
    struct stat st {};
    if (m_fd < 0 || !folder.isOpen() || ::fstatat(folder.fd(), m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    now = stampOf(st);
    return now.device == m_device && now.inode == m_inode;
}

bool HeldDataFile::stamp(FileStamp& now) const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return false;
    now = stampOf(st);
    return true;
}

// pread from offset 0 reads independently of the append position; the stamp's size only reserves
// space, and reading goes on until end of file, so growth since the stamp is read too.
bool HeldDataFile::readAll(QByteArray& data, QString* why) const {
    data.clear();
    FileStamp now;
    if (!stamp(now)) {
        if (why) *why = systemError(m_fd < 0 ? EBADF : errno);
        return false;
    }
    data.reserve(qsizetype(now.size));
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = systemError(errno);
            data.clear();
            return false;
        }
        if (n == 0) return true;
        data.append(buffer, n);
        at += n;
    }
}

// O_APPEND places every write at the current end of the file.
bool HeldDataFile::append(const QByteArray& data, qint64 sizeBefore, QString* why) {
    if (m_fd < 0) {
        if (why) *why = systemError(EBADF);
        return false;
    }
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 is treated as EIO so the loop cannot spin.
        const int error = n < 0 ? errno : EIO;
        struct stat st {};
        // Example: sizeBefore 100, 40 bytes written, size now 140: truncated back to 100; at 150,
        // another writer added bytes, so nothing is cut and the message says a part stays.
        const bool cut = done > 0 && ::fstat(m_fd, &st) == 0 && qint64(st.st_size) == sizeBefore + done &&
                         ::ftruncate(m_fd, off_t(sizeBefore)) == 0;
        if (why) *why = systemError(error) + (done > 0 && !cut ? QStringLiteral(" (a part of it stays)") : QString());
        return false;
    }
    return true;
}

// An empty function removes the hook, because beforeOpen() is called only when it is set.
void SetBeforeDataFileOpen(std::function<void(const QString&)> step) { beforeOpen() = std::move(step); }

}  // namespace platform

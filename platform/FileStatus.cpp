/*
 * Wraps the POSIX status, folder-listing and time calls in the FileStatus and FolderEntries types.
 * Each status query makes one stat, lstat or fstatat call; fromStat copies its fields, and a
 * failed call gives a default FileStatus whose exists is false. A folder listing is read with
 * readdir into one FolderEntries, which ReadSubFolders then filters to subfolders. Calls made
 * relative to a folder descriptor, and GetPathPresenceBelow, reach entries without going through
 * the whole path again.
 */
#include "platform/FileStatus.h"

#include "platform/ByteText.h"
#include "platform/Descriptor.h"
#include "platform/TrustedLinks.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

// Only a successful status call reaches this point, so exists is set here and nowhere else; the
// time keeps full nanosecond precision.
FileStatus fromStat(const struct stat& st) {
    FileStatus s;
    s.exists = true;
    s.isFile = S_ISREG(st.st_mode);
    s.isFolder = S_ISDIR(st.st_mode);
    s.isLink = S_ISLNK(st.st_mode);
    s.ownerCanWrite = (st.st_mode & S_IWUSR) != 0;
    s.size = qint64(st.st_size);
    s.modifiedSecs = qint64(st.st_mtim.tv_sec);
    s.modifiedNsecs = int(st.st_mtim.tv_nsec);
    return s;
}

// The listing's d_type costs no status call; DT_UNKNOWN (the file system does not fill it) stays
// Unknown so callers can ask for a status. FIFOs, sockets and devices become Other.
EntryKind kindOf(unsigned char type) {
    switch (type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Folder;
    case DT_LNK: return EntryKind::Link;
    case DT_UNKNOWN: return EntryKind::Unknown;
    default: return EntryKind::Other;
    }
}

}  // namespace

QDateTime FileStatus::modified() const {
    if (!exists) return {};
    // Truncates to milliseconds: 5 s and 999999999 ns give 5999 ms, not 6000.
    return QDateTime::fromMSecsSinceEpoch(modifiedSecs * 1000 + modifiedNsecs / 1000000);
}

QString FileStatus::modifiedMinuteText() const { return exists ? LocalMinuteText(modifiedSecs) : QString(); }

namespace {

// The local time of secs by the C library, which reads the time zone once
// rather than once per call. False for a time it cannot convert and for years
// outside 1..9999, which the toolkit formats in its own way (it counts no
// year 0).
bool localFields(qint64 secs, struct tm& local) {
    const time_t t = time_t(secs);
    // The round trip catches a secs that does not fit time_t, which the cast would otherwise
    // silently wrap.
    if (qint64(t) != secs || !::localtime_r(&t, &local)) return false;
    const int year = local.tm_year + 1900;
    return year >= 1 && year <= 9999;
}

}  // namespace

QString LocalMinuteText(qint64 secs) {
    struct tm local {};
    // Times the C library rejects fall back to the toolkit, so the text still has the same layout.
    if (!localFields(secs, local))
        return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                local.tm_mday, local.tm_hour, local.tm_min);
    return QString::fromLatin1(text, n);
}

QString LocalSecondsText(qint64 secs) {
    struct tm local {};
    if (!localFields(secs, local))
        return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return QString::fromLatin1(text, n);
}

void RefreshTimeZone() { ::tzset(); }

OpenFolder::OpenFolder(const QByteArray& encodedPath) {
    // An empty path leaves m_fd at -1, so isOpen is false and status gives a missing entry through
    // the folder < 0 check.
    if (!encodedPath.isEmpty()) m_fd = ::open(encodedPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

OpenFolder::~OpenFolder() {
    if (m_fd >= 0) ::close(m_fd);
}

FileStatus OpenFolder::status(const QByteArray& name) const { return GetEntryStatusAt(m_fd, name); }

FileStatus GetEntryStatusAt(int folder, const QByteArray& name) {
    struct stat st;
    // AT_SYMLINK_NOFOLLOW keeps a link as itself, matching GetEntryStatus rather than
    // GetFileStatus.
    if (folder < 0 || name.isEmpty() || ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return fromStat(st);
}

FileStatus GetFileStatus(const QByteArray& encodedPath) {
    struct stat st;
    if (encodedPath.isEmpty() || ::stat(encodedPath.constData(), &st) != 0) return {};
    return fromStat(st);
}

FileStatus GetFileStatus(const QString& path) { return GetFileStatus(BytesFromText(path)); }

FileStatus GetEntryStatus(const QByteArray& encodedPath) {
    struct stat st;
    if (encodedPath.isEmpty() || ::lstat(encodedPath.constData(), &st) != 0) return {};
    return fromStat(st);
}

FileStatus GetEntryStatus(const QString& path) { return GetEntryStatus(BytesFromText(path)); }

bool IsSymbolicLink(const QString& path) {
    struct stat st;
    const QByteArray p = BytesFromText(path);
    return !p.isEmpty() && ::lstat(p.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

PathPresence GetPathPresenceBelow(const QString& folder, const QString& path) {
    QByteArray f = BytesFromText(folder);
    QByteArray p = BytesFromText(path);
    if (f.isEmpty() || p.isEmpty()) return PathPresence::Unreachable;
    // The slash makes the prefix test match whole levels only: folder "/data" must not claim
    // "/database/x".
    if (!f.endsWith('/')) f += '/';
    if (!p.startsWith(f)) return PathPresence::Unreachable;
    // The folder is reached by name under the link rule and opened for
    // reading: a folder that cannot be listed cannot tell what has gone from
    // it. Below it, the path is followed through no link.
    const Descriptor listed(OpenTrustedPath(folder, O_RDONLY | O_DIRECTORY, nullptr));
    if (listed.fd < 0) return PathPresence::Unreachable;
    // The path relative to folder, without trailing slashes, is split into the folder to hold and
    // the last name. For "/data/x/y.txt" below "/data" it is "x/y.txt": held is "x", name is
    // "y.txt".
    QByteArray below = p.mid(f.size());
    while (below.endsWith('/')) below.chop(1);
    const qsizetype slash = below.lastIndexOf('/');
    const QByteArray name = below.mid(slash + 1);
    const Descriptor held(OpenBeneath(listed.fd, below.left(qMax<qsizetype>(slash, 0)), O_PATH | O_DIRECTORY));
    // A level missing, no folder any more or a link now on the way down is
    // as gone as the name.
    const auto gone = [] { return errno == ENOENT || errno == ENOTDIR || errno == ELOOP; };
    // ENOENT, ENOTDIR and ELOOP show that the path is no longer there. Other errors, such as a
    // search refused or an I/O error, leave the answer open.
    if (held.fd < 0) return gone() ? PathPresence::Gone : PathPresence::Unreachable;
    struct stat st;
    // An empty name (the path was folder itself) counts as There once the folder is held.
    if (name.isEmpty() || ::fstatat(held.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return PathPresence::There;
    return gone() ? PathPresence::Gone : PathPresence::Unreachable;
}

namespace {

EntryKind kindOfStatus(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    return EntryKind::Other;
}

}  // namespace

EntryKind GetEntryKind(const QByteArray& encodedPath) {
    struct stat st;
    // Unlike kindOf, a successful status never gives Unknown, so Unknown here means only that
    // lstat failed.
    if (encodedPath.isEmpty() || ::lstat(encodedPath.constData(), &st) != 0) return EntryKind::Unknown;
    return kindOfStatus(st);
}

QByteArrayView FolderEntries::name(int i) const {
    const quint32 start = m_starts[size_t(i)];
    // Each name ends just before the NUL that follows it. For "ab" and "c", m_names is "ab\0c\0"
    // and m_starts is {0, 3}. name(0) ends at 3-1=2 (length 2); name(1) ends at 5-1=4 (length 1).
    // i must be in range.
    const quint32 end = size_t(i) + 1 < m_starts.size() ? m_starts[size_t(i) + 1] - 1 : quint32(m_names.size() - 1);
    return QByteArrayView(m_names.constData() + start, qsizetype(end - start));
}

QString FolderEntries::displayName(int i) const { return TextFromBytes(name(i)); }

void FolderEntries::clear() {
    m_names.clear();
    m_starts.clear();
    m_kinds.clear();
}

void FolderEntries::add(QByteArrayView name, EntryKind kind) {
    // The offset is taken before appending, so it points at the name's first byte. quint32 offsets
    // limit the block to 4 GiB.
    m_starts.push_back(quint32(m_names.size()));
    m_names.append(name.data(), name.size());
    m_names.append('\0');
    m_kinds.push_back(kind);
}

namespace {

// Reads the entries of the folder open as dir, which it closes.
void readEntries(DIR* dir, FolderEntries& entries, FolderId* id) {
    if (id) {
        struct stat st;
        // If fstat fails, id is left as the caller passed it.
        if (::fstat(::dirfd(dir), &st) == 0) {
            id->device = quint64(st.st_dev);
            id->inode = quint64(st.st_ino);
        }
    }
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        // Only the exact names "." and ".." are skipped; "..." and ".x" are kept.
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        entries.add(QByteArrayView(n, qsizetype(std::strlen(n))), kindOf(e->d_type));
    }
    ::closedir(dir);
}

}  // namespace

bool ReadFolderEntries(const QString& folder, FolderEntries& entries, FolderId* id) {
    entries.clear();
    const QByteArray p = BytesFromText(folder);
    if (p.isEmpty()) return false;
    DIR* dir = ::opendir(p.constData());
    if (!dir) return false;
    readEntries(dir, entries, id);
    return true;
}

bool ReadFolderEntries(int folder, FolderEntries& entries, FolderId* id) {
    entries.clear();
    // The listing moves the descriptor's position: it reads its own copy.
    const int own = folder < 0 ? -1 : ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The descriptor from openat has its own position and belongs to the caller of fdopendir, so
    // the caller's descriptor is neither moved nor closed. An O_PATH folder descriptor is enough
    // for openat.
    DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir) {
        // When fdopendir fails, it did not take the descriptor, so it must be closed here.
        if (own >= 0) ::close(own);
        return false;
    }
    readEntries(dir, entries, id);
    return true;
}

namespace {

// The subfolders among entries, read from the folder (open as fd, or by its
// path when fd is -1) whose path is folder.
void subFoldersOf(const QString& folder, int fd, const FolderEntries& entries, std::vector<SubFolder>& subFolders,
                  bool linksToFolders) {
    const QString folderSlash = folder.endsWith(u'/') ? folder : folder + u'/';
    const QByteArray base = BytesFromText(folderSlash);
    QByteArray path;
    for (int i = 0; i < entries.size(); ++i) {
        EntryKind kind = entries.kind(i);
        // Plain files and Other entries are dropped at once. Only entries that may be, or may lead
        // to, a folder get a status call.
        if (kind != EntryKind::Folder && kind != EntryKind::Link && kind != EntryKind::Unknown) continue;
        if (kind == EntryKind::Unknown) {
            const QByteArray name = entries.name(i).toByteArray();
            struct stat st;
            // Unknown kinds are settled without following links. If that status call fails, the
            // kind stays Unknown and the entry is left out.
            if (fd < 0)
                kind = GetEntryKind(base + name);
            else if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                kind = kindOfStatus(st);
        }
        if (kind == EntryKind::Folder) {
            subFolders.push_back({folderSlash + entries.displayName(i), false});
        } else if (kind == EntryKind::Link && linksToFolders) {
            // One buffer is reused for every link's full path. The check uses GetFileStatus, which
            // follows the link; a dangling link or a link to a file is left out.
            path = base;
            path.append(entries.name(i));
            if (GetFileStatus(path).isFolder) subFolders.push_back({folderSlash + entries.displayName(i), true});
        }
    }
}

}  // namespace

bool ReadSubFolders(const QString& folder, FolderEntries& entries, std::vector<SubFolder>& subFolders, FolderId* id,
                    bool linksToFolders) {
    // Cleared first, so a folder that cannot be read leaves subFolders empty as well as entries.
    subFolders.clear();
    if (!ReadFolderEntries(folder, entries, id)) return false;
    subFoldersOf(folder, -1, entries, subFolders, linksToFolders);
    return true;
}

bool ReadSubFolders(int fd, const QString& folder, FolderEntries& entries, std::vector<SubFolder>& subFolders,
                    FolderId* id) {
    subFolders.clear();
    if (!ReadFolderEntries(fd, entries, id)) return false;
    subFoldersOf(folder, fd, entries, subFolders, false);
    return true;
}

bool GetFolderId(const QString& folder, FolderId& id) {
    struct stat st;
    const QByteArray p = BytesFromText(folder);
    // stat follows links, so a link to a folder gives the identity of its target. On failure id is
    // left untouched.
    if (p.isEmpty() || ::stat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    return true;
}

bool GetFolderId(int folder, FolderId& id) {
    struct stat st;
    if (folder < 0 || ::fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    return true;
}

bool FolderLiesWithin(const QString& folder, const FolderId& outer) {
    const QByteArray p = BytesFromText(folder);
    if (p.isEmpty()) return false;
    char resolved[PATH_MAX];
    // realpath resolves links and ".." first, so the walk up follows the real parents. A missing
    // folder gives false.
    if (!::realpath(p.constData(), resolved)) return false;
    QByteArray level(resolved);
    for (;;) {
        struct stat st;
        if (::stat(level.constData(), &st) == 0 && quint64(st.st_dev) == outer.device &&
            quint64(st.st_ino) == outer.inode)
            return true;
        if (level == "/") return false;
        const qsizetype slash = level.lastIndexOf('/');
        // Each level drops its last component: "/a/b" becomes "/a", and "/a" (slash at 0) becomes
        // "/". The root is compared before the loop stops.
        level.truncate(slash <= 0 ? 1 : slash);
    }
}

}  // namespace platform

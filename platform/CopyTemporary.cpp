/*
 * Temporary copies are made in an open target folder, either as an unnamed O_TMPFILE file that
 * NameUnnamedCopy later links to a name, or as a file created exclusively under a random name of
 * the one pattern. ClearLeftoverCopies removes named leftovers, once per folder and run, keyed by
 * device and inode in ClearedFolders. unnamedAllowed is process-wide state set by the test seam
 * and read by CreateTemporaryCopy.
 */
#include "platform/CopyTemporary.h"

#include "platform/DestinationLimits.h"
#include "platform/FileStatus.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// Twelve hex digits hold 48 bits, the width TemporaryCopyName masks its random value to, so every
// name it makes passes IsTemporaryCopyName.
constexpr int kTemporaryDigits = 12;
bool unnamedAllowed = true;

// A temporary file in the folder named by our pattern; its name goes into name.
int createNamedTemporary(int folder, QByteArray& name) {
    // O_EXCL turns a clash into EEXIST, and only a clash retries; any other failure returns at
    // once with its errno. After 100 clashes the result is -1 with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryCopyName();
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool IsTemporaryCopyName(const QByteArray& name) {
    const qsizetype prefix = qsizetype(std::strlen(kTemporaryCopyPrefix));
    if (name.size() != prefix + kTemporaryDigits + qsizetype(std::strlen(kTemporaryCopySuffix)) ||
        !name.startsWith(kTemporaryCopyPrefix) || !name.endsWith(kTemporaryCopySuffix))
        return false;
    for (qsizetype i = prefix; i < prefix + kTemporaryDigits; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
    return true;
}

QByteArray TemporaryCopyName() {
    QByteArray name = kTemporaryCopyPrefix;
    // The mask is (1 << 48) - 1; a random value of 0xabc becomes "000000000abc" after the zero
    // padding below.
    const quint64 random = QRandomGenerator::global()->generate64() & ((quint64(1) << (4 * kTemporaryDigits)) - 1);
    name += QByteArray::number(random, 16).rightJustified(kTemporaryDigits, '0');
    name += kTemporaryCopySuffix;
    return name;
}

void ClearLeftoverCopies(int folder, const struct stat& st, ClearedFolders& cleared) {
    // insert reports a folder already in the set, so a second call for it reads nothing.
    if (!cleared.insert({quint64(st.st_dev), quint64(st.st_ino)}).second) return;
    FolderEntries entries;
    ReadFolderEntries(folder, entries);
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray name = entries.name(i).toByteArray();
        if (!IsTemporaryCopyName(name)) continue;
        struct stat entry {};
        // Not following links means a link is removed itself; an entry gone since the listing is
        // skipped.
        if (::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(entry.st_mode) || S_ISLNK(entry.st_mode))
            ::unlinkat(folder, name.constData(), 0);
        else if (S_ISDIR(entry.st_mode))  // a folder of the pattern only while it is empty
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
}

int CreateTemporaryCopy(int folder, QByteArray& name) {
    name.clear();
    // Naming an unnamed file goes through /proc, unless the process may name
    // it by its descriptor alone.
    static const bool canName = ::geteuid() == 0 || ::access("/proc/self/fd", X_OK) == 0;
    if (unnamedAllowed && canName) {
        // When the file system has no unnamed files this fails, and the named pattern is used
        // instead.
        const int fd = ::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
    }
    return createNamedTemporary(folder, name);
}

int NameUnnamedCopy(int fd, int folder, const char* name) {
    if (LimitsRefuseName(name)) return -1;
    // Linking by the descriptor alone needs privilege and otherwise fails with ENOENT, EPERM or
    // EINVAL; only those fall back to the /proc path, so EEXIST returns here.
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return -1;
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    // AT_SYMLINK_FOLLOW makes linkat link the open file the /proc entry points to, not the entry.
    return ::linkat(AT_FDCWD, path, folder, name, AT_SYMLINK_FOLLOW);
}

bool RenameCopyOver(int folder, const QByteArray& tempName, const QByteArray& targetName, CopyResult& result,
                    int& error) {
    if (RenameIn(folder, tempName.constData(), targetName.constData()) == 0) return true;
    // errno is saved before fstatat can overwrite it.
    error = errno;
    struct stat old {};
    const bool targetThere = ::fstatat(folder, targetName.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    result = targetThere ? CopyResult::ReplaceFailed : CopyResult::TargetFailed;
    return false;
}

void SetUnnamedTemporaryCopies(bool allowed) { unnamedAllowed = allowed; }

}  // namespace platform

/*
 * Builds a real exFAT disk for one test in several steps that must run in order. It checks for
 * root, /dev/fuse and the three tools, makes a 32 MiB image in the temporary folder, formats it,
 * attaches it to a loop device and mounts that through FUSE. The first step that fails sets m_skip
 * and stops the rest. The destructor detaches the loop device whenever one is held, and unmounts
 * only when the mount worked.
 */
#include "support/ExfatDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {
// Runs program with arguments; its standard output, or a null string when it fails.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A timeout after 30 seconds, a crash and a nonzero exit code all count as failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // Output that is empty after a successful run becomes "" rather than null, so callers can tell
    // success from failure with isNull().
    return out.isNull() ? QStringLiteral("") : out;
}
}  // namespace

ExfatDisk::ExfatDisk(const QString& options) {
    if (::geteuid() != 0) {
        m_skip = QStringLiteral("mounting an exFAT disk needs root");
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_skip = QStringLiteral("no /dev/fuse for an exFAT disk");
        return;
    }
    for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty() &&
            QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/sbin", "/usr/sbin"}).isEmpty()) {
            m_skip = QStringLiteral("no %1 (exfatprogs, exfat-fuse) for an exFAT disk").arg(tool);
            return;
        }
    }
    const QString image = m_dir.filePath(QStringLiteral("disk.img"));
    m_mount = m_dir.filePath(QStringLiteral("mnt"));
    QDir().mkpath(m_mount);
    // Other users reach the mount as they reach a stick's.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    {
        QFile file(image);
        // 32 << 20 is 33554432 bytes (32 MiB); the scope closes the file before mkfs.exfat opens
        // it.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(32) << 20)) {
            m_skip = QStringLiteral("cannot make an image for an exFAT disk");
            return;
        }
    }
    if (run(QStringLiteral("mkfs.exfat"), {image}).isNull()) {
        m_skip = QStringLiteral("mkfs.exfat failed");
        return;
    }
    // Attaches the image to the first free loop device and prints its name; a failed run also
    // gives an empty string.
    m_device = run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image});
    if (m_device.isEmpty()) {
        m_skip = QStringLiteral("no free loop device for an exFAT disk");
        return;
    }
    QStringList arguments;
    if (!options.isEmpty()) arguments << QStringLiteral("-o") << options;
    arguments << m_device << m_mount;
    if (run(QStringLiteral("mount.exfat-fuse"), arguments).isNull()) {
        // Detaching the device and clearing m_device leaves the destructor nothing to undo.
        run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device});
        m_device.clear();
        m_skip = QStringLiteral("mount.exfat-fuse failed (no FUSE here?)");
    }
}

ExfatDisk::~ExfatDisk() {
    if (!m_device.isEmpty()) {
        // A held device with an empty m_skip means the mount succeeded.
        if (m_skip.isEmpty()) run(QStringLiteral("umount"), {m_mount});
        run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device});
    }
}

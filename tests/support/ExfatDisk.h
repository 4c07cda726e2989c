#pragma once
// A real exFAT disk for one test: an image file on a loop device, mounted
// through FUSE (exfat-fuse) with the given mount options, as a USB stick is.
// It does not tell upper and lower case apart, holds no links, no set-ID
// bits and no owners but the mount's. Needs root, /dev/fuse, a free loop
// device and the exFAT tools; where one is missing, skipReason() says which
// and the test skips with it.
#include <QString>
#include <QTemporaryDir>

class ExfatDisk {
public:
    explicit ExfatDisk(const QString& options = {});
    ~ExfatDisk();
    ExfatDisk(const ExfatDisk&) = delete;
    ExfatDisk& operator=(const ExfatDisk&) = delete;

    const QString& skipReason() const { return m_skip; }
    QString path(const QString& name = {}) const { return m_mount + (name.isEmpty() ? QString() : '/' + name); }

private:
    QTemporaryDir m_dir;
    QString m_mount;
    QString m_device;
    QString m_skip;
};

/*
 * Answers questions about the program, user and machine, each first from an override that tests
 * set and otherwise from Qt or the system. Overrides live in function-local static strings, where
 * empty means none set. Folder results drop trailing slashes but keep a lone "/".
 */
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {
QString& folderOverride() {
    static QString s;
    return s;
}
QString& nameOverride() {
    static QString s;
    return s;
}
}  // namespace

QString ProgramFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Without an application object the current folder stands in.
    return QDir::currentPath();
}

void SetProgramFolder(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && f.endsWith('/')) f.chop(1);
    folderOverride() = f;
}

QString ProgramName() {
    if (!nameOverride().isEmpty()) return nameOverride();
    // completeBaseName drops only the last suffix after the final ".".
    if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("corvex");
}

void SetProgramName(const QString& name) { nameOverride() = name; }

QString& loginOverride() {
    static QString s;
    return s;
}
QString& hostOverride() {
    static QString s;
    return s;
}

void SetLoginName(const QString& name) { loginOverride() = name; }
void SetHostName(const QString& name) { hostOverride() = name; }

QString LoginName() {
    if (!loginOverride().isEmpty()) return loginOverride();
    // The user database entry for the effective uid; the USER variable only when that gives no
    // name.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString UserNameOf(unsigned uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    // Any failed lookup, a buffer too small included, gives the number as text.
    std::vector<char> buffer(4096);
    if (::getpwuid_r(uid_t(uid), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString HostName() {
    if (!hostOverride().isEmpty()) return hostOverride();
    char buf[256] = {};
    // The size less one, with the zeroed buffer, keeps a terminating zero even when the name is
    // cut short.
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    return QString::fromLocal8Bit(buf);
}

QString HomeFolder() {
    QString h = QDir::homePath();
    while (h.size() > 1 && h.endsWith('/')) h.chop(1);
    return h;
}

QString DocumentsFolder() {
    QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Used when Qt reports no documents location.
    if (d.isEmpty()) d = HomeFolder() + "/Documents";
    while (d.size() > 1 && d.endsWith('/')) d.chop(1);
    return d;
}

QString UserRuntimeFolder() { return QStringLiteral("/run/user/%1").arg(::getuid()); }

}  // namespace platform

/*
 * Small file helpers: the extension and length of a path, a details line built from a single
 * status call, making a folder with every missing level, and testing that a folder can be written
 * by writing a file into it. A size reads -1 for anything that is not a regular file, and dates
 * come as local-time text.
 */
#include "foundation/FileRoutines.h"

#include "foundation/Logging.h"
#include "foundation/PathHelpers.h"
#include "platform/AppendFile.h"
#include "platform/ByteText.h"
#include "platform/Dialogs.h"
#include "platform/FileStatus.h"
#include "platform/SystemInfo.h"
#include "platform/TrustedLinks.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>

QString GetFileExtension(const QString& path) {
    // The text after the last dot of the whole path: "a.tar.gz" gives "gz", and a path with no dot
    // gives "".
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

qint64 GetFileLength(const QString& path) {
    const platform::FileStatus st = platform::GetFileStatus(path);
    return st.isFile ? st.size : -1;
}

// Name, folder, size and date, each followed by a comma, so the line ends with one.
QString FileDetailsLine(const QString& path, qint64 size, qint64 modifiedSecs) {
    return GetFileNameFromPath(path) + ',' + GetFolderFromPath(path) + ',' + QString::number(size) + ',' +
           platform::LocalSecondsText(modifiedSecs) + ',';
}

QString FormatFileDetails(const QString& path, const QString& separator, bool fullPath, bool name, bool folder,
                          bool extension, bool size, bool date) {
    // One status call serves both the size and the date.
    const platform::FileStatus st = (size || date) ? platform::GetFileStatus(path) : platform::FileStatus{};
    QString line;
    if (fullPath) line += path + separator;
    if (name) line += GetFileNameFromPath(path) + separator;
    if (folder) line += GetFolderFromPath(path) + separator;
    if (extension) line += GetFileExtension(path) + separator;
    if (size) line += QString::number(st.isFile ? st.size : qint64(-1)) + separator;
    if (date) {
        // With the date asked for, a missing file gives an empty line, dropping the parts already
        // added.
        if (!st.exists) return {};
        line += platform::LocalSecondsText(st.modifiedSecs) + separator;
    }
    return line;
}

// The result does not tell whether any level was made; callers check the folder afterwards, as
// MakeFolderWithReason does.
bool MakeFullPath(const QString& path) {
    QString full = path;
    if (!full.endsWith(u'/')) full += u'/';
    // Every text before a "/" is one level, outermost first; the root needs no making.
    for (qsizetype slash = full.indexOf(u'/'); slash >= 0; slash = full.indexOf(u'/', slash + 1)) {
        const QString level = full.left(slash);
        if (level.isEmpty() || level == QLatin1String("/")) continue;
        if (!platform::GetFileStatus(level).isFolder) QDir().mkdir(level);
    }
    return true;
}

// Tries a single mkdir, then level-by-level making, then std::filesystem, checking for a folder
// after each; error and description are set only when all three fail.
bool MakeFolderWithReason(const QString& folder, int& error, QString& description) {
    if (QFileInfo(folder).isDir()) return true;
    if (!QDir().mkdir(folder)) MakeFullPath(folder);
    if (QFileInfo(folder).isDir()) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(platform::BytesFromText(folder).toStdString()), ec);
    if (QFileInfo(folder).isDir()) return true;
    // create_directories may report no error while the name is still not a folder, for example
    // when a file holds it, so ENOTDIR is given then.
    error = ec ? ec.value() : ENOTDIR;
    description = ec ? QString::fromStdString(ec.message()) : QStringLiteral("Not a directory");
    return false;
}

bool AppendLineToFile(const QString& fileName, const QString& line, platform::NewFileOwner owner) {
    return platform::AppendToFile(fileName, platform::BytesFromText(line) + "\r\n", nullptr, owner);
}

bool CanWriteToFolder(QString& folder) {
    if (folder.trimmed().isEmpty()) return false;
    // folder is changed in place, so the caller's copy keeps the added "/".
    if (!folder.endsWith('/')) folder += '/';
    // The test file is the program name with its blanks removed, plus ".tmp", inside folder.
    const QString testFile = folder + platform::ProgramName().remove(' ') + ".tmp";
    // Removed as it is written: from its folder reached under the link rule.
    platform::RemoveTrustedFile(testFile);
    static const QByteArray data =
        "this is a temp file to check the datapath   \r\n"
        "You can delete it to save space (wow - 100 bytes!)\r\n"
        "\r\n";
    platform::AppendFile f;
    const bool ok = f.open(testFile, true) && f.append(data);
    if (ok) return true;
    WriteLog("There was an error creating the file in the directory '" + folder + "' ", 0);
    platform::MsgBox("There was an error writing to the directory '" + folder +
                         "' \r\n"
                         "It may not exist, or you may not have write permissions to it.\r\n"
                         "Another reason could be that the temporary file \r\n"
                         "(" +
                         testFile +
                         ")\r\n"
                         " is in use by another application.",
                     platform::Buttons::OK, platform::Icon::Critical, QStringLiteral("Problem writing to Directory"));
    return false;
}

#pragma once
// Data files a run keeps for another program (the planner's month files),
// held open for the whole run. Their folder is opened once under the link
// rule of TrustedLinks.h and held; each file in it is reached from the held
// folder by its name alone, never through a link, and opened once to be read
// and appended to. One status call relative to the folder then tells whether
// the name still holds the open file and whether the file has grown.
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Which file a status call found, and its size and time.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSecs = 0;
    qint64 modifiedNsecs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A folder held open (O_PATH) for the data files in it.
class HeldFolder {
public:
    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Opens the folder at path under the link rule. False, with why, when it
    // cannot be opened; refused() then tells whether the rule refused a link
    // on the way (run as root, a link root does not own), why naming the link
    // and its owner.
    bool open(const QString& path, QString* why);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool refused() const { return m_refused; }
    int fd() const { return m_fd; }
    // True when path, opened under the link rule again, is still this folder.
    bool isAt(const QString& path) const;

private:
    int m_fd = -1;
    bool m_refused = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

// A regular file of a held folder, open to be read and appended to.
class HeldDataFile {
public:
    enum class Failure {
        None,
        Missing,     // nothing of that name, and it was not to be made
        Link,        // a symbolic link in its place
        NotRegular,  // a folder, FIFO, device or socket in its place
        Other,       // the system's error (no permission, no space, ...)
    };

    HeldDataFile() = default;
    ~HeldDataFile();
    HeldDataFile(const HeldDataFile&) = delete;
    HeldDataFile& operator=(const HeldDataFile&) = delete;

    // Opens the file path names in folder (its last component) without
    // following a link in its place and without waiting on a FIFO; only a
    // regular file is kept open. With create, a file that is absent is made
    // holding initial (its write checked; a file that could not be written
    // whole goes again), private (NewFileMode), and run as root given to the
    // folder's owner before anything is written (GiveToFolderOwner). False,
    // with failure() and why, when it cannot be opened; for a link, why is the
    // link rule's verdict on it ("… is a link owned by anna") where the rule
    // refuses it, else "Is a symbolic link".
    bool open(const HeldFolder& folder, const QString& path, bool create, const QByteArray& initial, QString* why);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    Failure failure() const { return m_failure; }
    // True when the folder's entry of the file's name is still the open file
    // (a link there is not), with its size and time in now. One status call.
    bool stillNamed(const HeldFolder& folder, FileStamp& now) const;
    // The open file's own size and time.
    bool stamp(FileStamp& now) const;
    // The whole file from its start.
    bool readAll(QByteArray& data, QString* why) const;
    // Appends data at the end, every write checked. When a write fails part
    // way, the part written is cut off again if the file's size shows that
    // nothing else was added after sizeBefore (its size before the append), so
    // no half line stays behind. False, with why, unless all of it was written.
    bool append(const QByteArray& data, qint64 sizeBefore, QString* why);

private:
    int m_fd = -1;
    Failure m_failure = Failure::None;
    QByteArray m_name;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

// Seam for tests: a step run before each open of a data file, with its path
// (an empty one removes it). Tests count the opens and change the folder at
// that exact moment.
void SetBeforeDataFileOpen(std::function<void(const QString&)> step);

}  // namespace platform

#pragma once
// Destinations that do not tell upper and lower case apart (exFAT and FAT
// sticks, SMB shares, case-folded ext4 folders) keep "Case.txt" and
// "case.txt" as one entry, stored under the spelling it was made with. What
// a run needs to know of one target folder there: whether it folds names at
// all, and under which spelling it stores the entry that a name reaches.
// Inode numbers cannot tell: a FUSE driver may give one entry another number
// for each spelling it was looked up by, so only the folder's listing does.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform {

// The name with upper and lower case swapped, or empty when it has no letter
// of two cases. Bytes that are not UTF-8 stay as they are.
QByteArray CaseSwapped(const QByteArray& name);

// The key under which a destination that folds names files name.
QString FoldedKey(const QByteArray& name);

// True when the open folder lists an entry of exactly name, byte for byte
// (false too when the folder cannot be listed).
bool HoldsExactName(int folder, const QByteArray& name);

// True when the folder of path lists the entry path reaches under exactly
// its last component's spelling, byte for byte; false where it stores that
// entry under another spelling (a folder that folds names) or cannot be
// opened. Only a folder that folds names is listed.
bool NamedAsStored(const QString& path);

// What a run has learnt of one target folder.
class FoldedFolder {
public:
    enum class State { Unknown, Exact, Folds };
    State state() const { return m_state; }
    // Learns from name, an entry of the open folder, whether the folder folds
    // names. Nothing is learnt from a name without a letter of two cases.
    void learn(int folder, const QByteArray& name);
    // The spelling under which the folder stores the entry that name
    // reaches, where the folder folds names and stores it otherwise; empty
    // when it stores it as name, or holds nothing name reaches.
    QByteArray storedOtherwise(int folder, const QByteArray& name);
    // The entry that name reaches is now stored as exactly name.
    void nowStoredAs(const QByteArray& name);

private:
    void list(int folder);
    State m_state = State::Unknown;
    bool m_listed = false;
    QHash<QString, QByteArray> m_stored;  // folded key -> stored spelling
};

// Gives the entry stored as from in the open folder the spelling to, which
// differs from it only in case: by a rename where the file system takes one
// to a name that reaches the same entry, else through a name of its own in
// between (".corvex-respell-" and hex digits), which a run killed at that
// moment leaves behind with the entry whole. False, with errno set, when
// the entry could not be given the new spelling; it then keeps the old one.
bool Respell(int folder, const QByteArray& from, const QByteArray& to);

}  // namespace platform

/*
 * Tells whether names in a folder fold case (another spelling of a name reaches the same entry) by
 * probing the case-swapped spelling and comparing it with the exact bytes of a folder listing.
 * FoldedFolder decides this once per folder with learn, and keeps a map from folded key to stored
 * spelling only while the folder folds. nowStoredAs keeps that map in step after a rename. Respell
 * changes a name's spelling, going through a temporary name when a direct rename is not applied.
 */
#include "platform/FoldedNames.h"

#include "platform/ByteText.h"
#include "platform/FileStatus.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

QByteArray CaseSwapped(const QByteArray& name) {
    QString text = TextFromBytes(name);
    bool changed = false;
    for (QChar& c : text) {
        // Characters outside the Basic Multilingual Plane are left as they are: their halves are
        // skipped. So "ReadMe" becomes "rEADmE", but such characters never change.
        if (c.isSurrogate()) continue;
        const QChar other = c.isUpper() ? c.toLower() : c.isLower() ? c.toUpper() : c;
        if (other == c) continue;
        c = other;
        changed = true;
    }
    // An empty result means the name has no other spelling (for example "123"), and callers treat
    // it that way.
    return changed ? BytesFromText(text) : QByteArray();
}

QString FoldedKey(const QByteArray& name) { return TextFromBytes(name).toCaseFolded(); }

// A failed listing leaves entries empty, so it answers false.
bool HoldsExactName(int folder, const QByteArray& name) {
    FolderEntries entries;
    ReadFolderEntries(folder, entries);
    for (int i = 0; i < entries.size(); ++i)
        if (entries.name(i) == name) return true;
    return false;
}

bool NamedAsStored(const QString& path) {
    const QByteArray bytes = BytesFromText(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray name = bytes.mid(slash + 1);
    const QByteArray swapped = CaseSwapped(name);
    // With no other spelling to probe, nothing can contradict the name as given.
    if (swapped.isEmpty()) return true;
    // A bare name is looked up in the current folder, and "/x" in the root.
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : bytes.left(slash);
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat st {};
    const bool folds = ::fstatat(folder, swapped.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // If the swapped spelling reaches nothing, the folder keeps case apart and the name stands.
    // Otherwise the listing must hold these exact bytes: "/x/Foo" on a folder that stores "foo"
    // gives false.
    const bool named = !folds || HoldsExactName(folder, name);
    ::close(folder);
    return named;
}

void FoldedFolder::learn(int folder, const QByteArray& name) {
    // The state is decided once. A name with no letters leaves it Unknown, so a later name decides
    // it.
    if (m_state != State::Unknown) return;
    const QByteArray swapped = CaseSwapped(name);
    if (swapped.isEmpty()) return;
    struct stat st {};
    if (::fstatat(folder, swapped.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        m_state = State::Exact;
        return;
    }
    // The other spelling reaches an entry too: it is the same one, unless
    // the folder lists both.
    list(folder);
    const auto stored = m_stored.constFind(FoldedKey(name));
    const bool both = HoldsExactName(folder, name) && HoldsExactName(folder, swapped);
    // Exact is chosen when both spellings are listed (two distinct entries) or when the listing
    // holds no entry under the folded key. The map is kept only for a folder that folds.
    m_state = both || stored == m_stored.cend() ? State::Exact : State::Folds;
    if (m_state == State::Exact) {
        m_stored.clear();
        m_listed = false;
    }
}

QByteArray FoldedFolder::storedOtherwise(int folder, const QByteArray& name) {
    if (m_state != State::Folds) return {};
    if (!m_listed) list(folder);
    const auto stored = m_stored.constFind(FoldedKey(name));
    // If stored is "Foo" and name is "foo", "Foo" is returned; the same spelling or an absent key
    // gives empty.
    return stored == m_stored.cend() || *stored == name ? QByteArray() : *stored;
}

void FoldedFolder::nowStoredAs(const QByteArray& name) {
    // Without a listing there is nothing to keep in step; the next storedOtherwise lists afresh.
    if (m_listed) m_stored.insert(FoldedKey(name), name);
}

void FoldedFolder::list(int folder) {
    m_stored.clear();
    FolderEntries entries;
    // After a failed read m_listed is false, so storedOtherwise tries to list again on its next
    // call.
    m_listed = ReadFolderEntries(folder, entries);
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray name = entries.name(i).toByteArray();
        m_stored.insert(FoldedKey(name), name);
    }
}

bool Respell(int folder, const QByteArray& from, const QByteArray& to) {
    // On a folder that folds, a rename that changes only case may report success without changing
    // the stored name; the listing tells whether the new spelling took.
    if (::renameat(folder, from.constData(), folder, to.constData()) == 0 && HoldsExactName(folder, to)) return true;
    // The rename reached the entry by its own name and left it as it was.
    QByteArray between = ".corvex-respell-";
    // A random 64-bit suffix keeps the temporary name from meeting an existing entry.
    between += QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    if (::renameat(folder, from.constData(), folder, between.constData()) != 0) return false;
    if (::renameat(folder, between.constData(), folder, to.constData()) == 0) return true;
    // The entry is moved back to its old name, and the second rename's errno is restored so the
    // caller sees why the respelling failed.
    const int error = errno;
    ::renameat(folder, between.constData(), folder, from.constData());
    errno = error;
    return false;
}

}  // namespace platform

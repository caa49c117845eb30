#pragma once

#include <QByteArray>
#include <QString>

// What a writer does with a link it finds where the file goes.
enum class LinkPolicy {
    // The file the link names is replaced and the link stays, as an editor
    // would; a replaced file keeps its permissions, a new one is readable by all.
    // For the files the user names.
    Follow,
    // For a fixed name in a folder every user shares, such as the temporary
    // folder: the new content goes to a private temporary file that is renamed
    // over the name, so an older file (or a link planted there) is replaced,
    // never written through. The file is readable by its owner only.
    Replace,
};

// A file's new bytes, written and flushed to disk under a temporary name beside
// it, waiting to replace it. Until commit() nothing at path changes; destroyed
// without it, the temporary is removed. Failures throw PictoloomError
// "Cannot create file "%s". %s" with the system's reason.
class StagedFile
{
public:
    StagedFile(const QString &path, const QByteArray &bytes, LinkPolicy links = LinkPolicy::Follow);

    // Renames the temporary over the file, then removes the temporaries of the
    // same file that writers killed before their end left behind.
    void commit();

    // commit() that answers the system's error number (errno) instead of
    // throwing when the file cannot be replaced, and 0 when it was; for a caller
    // that words that failure its own way.
    [[nodiscard]] int tryCommit();

private:
    // Removes the file, unless renamed, and closes it, also when the
    // constructor fails half-way.
    struct Temporary
    {
        QByteArray name; // empty once renamed
        int fd = -1;
        Temporary() = default;
        Temporary(const Temporary &) = delete;
        Temporary &operator=(const Temporary &) = delete;
        ~Temporary();
    };

    QString m_path;
    QByteArray m_target;
    Temporary m_temporary;
    bool m_locked = false;
};

// Writes bytes as the whole file at path through a StagedFile.
void WriteFileAtomically(const QString &path, const QByteArray &bytes, LinkPolicy links = LinkPolicy::Follow);

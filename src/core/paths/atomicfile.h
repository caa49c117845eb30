#pragma once

#include <QByteArray>
#include <QString>

// A file's new bytes, written and flushed to disk under a temporary name beside
// it, waiting to replace it. Until commit() nothing at path changes; destroyed
// without it, the temporary is removed. A link at path is followed to the file
// it names; a replaced file keeps its permissions. Failures throw PictoloomError
// "Cannot create file "%s". %s" with the system's reason.
class StagedFile
{
public:
    StagedFile(const QString &path, const QByteArray &bytes);

    // Renames the temporary over the file, then removes the temporaries of the
    // same file that writers killed before their end left behind.
    void commit();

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
void WriteFileAtomically(const QString &path, const QByteArray &bytes);

#pragma once

// A folder on a file system of its own that can be made read-only or full, so
// failed writes can be tried even by root, who writes into any folder whose
// permissions forbid it. It needs the right to mount (root, as in CI); without
// it, available() is false and the test should skip.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class RestrictedFolder
{
public:
    // A megabyte of room, enough for any test's files until fill() is called.
    RestrictedFolder()
    {
        if (!m_dir.isValid())
            return;
        m_mounted = ::mount("pictoloom-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, "size=1m,mode=0755")
                    == 0;
    }
    ~RestrictedFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    RestrictedFolder(const RestrictedFolder &) = delete;
    RestrictedFolder &operator=(const RestrictedFolder &) = delete;

    bool available() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // From now on nothing in the folder can be created, changed or removed.
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
            == 0;
    }

    // Takes up all the room that is left with a filler file, so that the next
    // write of a single byte to another file fails with "No space left on device".
    bool fill()
    {
        const QByteArray name = QFile::encodeName(m_dir.filePath(fillerName()));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, "x", 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

    // The filler file's name, which fill() adds to the folder.
    static QString fillerName() { return QStringLiteral(".filler"); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

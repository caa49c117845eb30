#pragma once

#include <QByteArray>
#include <QString>

// An open file descriptor, closed when it goes.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor &operator=(FileDescriptor &&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Opens a picture file for reading. Only regular files are opened: a folder, a
// FIFO or a device is refused without ever blocking on it, and so are empty
// files and files too large to be pictures. Throws PictoloomError with the
// system's reason.
FileDescriptor openPictureFile(const QString &path);

// Reads a whole picture file, opened as openPictureFile does.
QByteArray readPictureFile(const QString &path);

#pragma once

#include <QByteArray>

// An advisory lock (flock) on a folder, held while the object lives, so that
// processes replacing files in that folder take turns. Where the folder cannot
// be opened or locked (no right to read it, a file system without locks) it
// holds nothing, and the work it guards goes on without waiting.
class FolderLock
{
public:
    explicit FolderLock(const QByteArray &nativeFolder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd = -1;
};

/*
 * Locks a folder exclusively with flock until the object is destroyed.
 */
#include "paths/folderlock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::FolderLock(const QByteArray &nativeFolder)
    : m_fd(::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        return;
    // Only an interruption by a signal retries; any other failure leaves the folder unlocked.
    while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

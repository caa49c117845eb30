#include "paths/atomicfile.h"

#include "error.h"
#include "paths/localpath.h"
#include "paths/writertemporaries.h"

#include <cerrno>
#include <cstdlib> // mkostemp
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Written with the system calls rather than QSaveFile: QSaveFile spells names as
// UTF-8 (a name holding other bytes, see LocalPath, would come out as another
// name), and its commit() reports success when the last buffered bytes could
// not be written, replacing the file with a shorter one on a full disk.

namespace {

[[noreturn]] void failed(const QString &path, int error)
{
    throw cannotCreate(path, systemReason(error));
}

// A replaced file keeps its permissions; a new one is readable by all, as
// pictures and pages usually are.
mode_t modeFor(const QByteArray &target, LinkPolicy links)
{
    if (links == LinkPolicy::Replace)
        return S_IRUSR | S_IWUSR;
    struct stat info {};
    if (::stat(target.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 0777;
    return S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
}

enum class Lock { Held, Unsupported, FileGone };

// Another writer clearing stale temporaries may take a new one for stale in the
// moment between its creation and its lock (FileGone); it is then made anew. On
// a file system without locks the file is written all the same, and the writer
// clears nothing.
Lock lockNewFile(int fd)
{
    int result;
    while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0)
        return Lock::Unsupported;
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink == 0 ? Lock::FileGone : Lock::Held;
}

constexpr int CreationAttempts = 8;

} // namespace

StagedFile::StagedFile(const QString &path, const QByteArray &bytes, LinkPolicy links)
    : m_path(path)
{
    if (links == LinkPolicy::Follow)
        m_target = LocalPath::resolvedNative(path);
    if (m_target.isEmpty())
        m_target = LocalPath::toNative(path);
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray pattern =
        m_target.left(slash + 1) + WriterTemporaries::prefixFor(m_target.mid(slash + 1)) + "XXXXXX";
    for (int attempt = 0;; ++attempt) {
        if (attempt == CreationAttempts)
            failed(path, EBUSY);
        m_temporary.name = pattern;
        m_temporary.fd = ::mkostemp(m_temporary.name.data(), O_CLOEXEC);
        if (m_temporary.fd < 0) {
            m_temporary.name.clear();
            failed(path, errno);
        }
        const Lock lock = lockNewFile(m_temporary.fd);
        if (lock != Lock::FileGone) {
            m_locked = lock == Lock::Held;
            break;
        }
        ::close(std::exchange(m_temporary.fd, -1));
        m_temporary.name.clear();
    }
    if (::fchmod(m_temporary.fd, modeFor(m_target, links)) != 0)
        failed(path, errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_temporary.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed(path, n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(m_temporary.fd) != 0)
        failed(path, errno);
}

StagedFile::Temporary::~Temporary()
{
    // Removed before the lock goes with the descriptor, so no one else sees it unlocked.
    if (!name.isEmpty())
        ::unlink(name.constData());
    if (fd >= 0)
        ::close(fd);
}

void StagedFile::commit()
{
    if (const int error = tryCommit(); error != 0)
        failed(m_path, error);
}

int StagedFile::tryCommit()
{
    // Still locked while it is renamed: unlocked, a clearing writer could remove it first.
    if (::rename(m_temporary.name.constData(), m_target.constData()) != 0)
        return errno;
    m_temporary.name.clear();
    // The bytes were flushed by fsync; closing now only lets go of the lock.
    ::close(std::exchange(m_temporary.fd, -1));
    if (m_locked)
        WriterTemporaries::removeStale(m_target);
    return 0;
}

void WriteFileAtomically(const QString &path, const QByteArray &bytes, LinkPolicy links)
{
    StagedFile file(path, bytes, links);
    file.commit();
}

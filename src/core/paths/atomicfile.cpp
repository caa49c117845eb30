#include "paths/atomicfile.h"

#include "ListFiles/localpath.h"
#include "error.h"

#include <cerrno>
#include <cstdlib> // mkstemp
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

// Written with the system calls rather than QSaveFile: QSaveFile spells names as
// UTF-8 (a name holding other bytes, see LocalPath, would come out as another
// name), and its commit() reports success when the last buffered bytes could
// not be written, replacing the file with a shorter one on a full disk.

namespace {

[[noreturn]] void cannotCreate(const QString &path, int error)
{
    throw PictoloomError(QStringLiteral("Cannot create file \"%1\". %2")
                             .arg(path, QString::fromStdString(std::generic_category().message(error))));
}

// Closes the descriptor and, until released, removes the temporary file.
struct TemporaryFile
{
    QByteArray name;
    int fd = -1;
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!name.isEmpty())
            ::unlink(name.constData());
    }
};

// A replaced file keeps its permissions; a new one is readable by all, as
// pictures and pages usually are.
mode_t modeFor(const QByteArray &target)
{
    struct stat info {};
    if (::stat(target.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 0777;
    return S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
}

} // namespace

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    // A link is followed, so that the file it names is replaced and the link stays.
    QByteArray target = LocalPath::resolvedNative(path);
    if (target.isEmpty())
        target = LocalPath::toNative(path);
    TemporaryFile temp;
    // A short name of its own, so that a name at the length limit still gets one.
    temp.name = target.left(target.lastIndexOf('/') + 1) + ".pictoloom-XXXXXX";
    temp.fd = ::mkstemp(temp.name.data());
    if (temp.fd < 0) {
        temp.name.clear();
        cannotCreate(path, errno);
    }
    if (::fchmod(temp.fd, modeFor(target)) != 0)
        cannotCreate(path, errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(temp.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            cannotCreate(path, n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(temp.fd) != 0 || ::close(std::exchange(temp.fd, -1)) != 0)
        cannotCreate(path, errno);
    if (::rename(temp.name.constData(), target.constData()) != 0)
        cannotCreate(path, errno);
    temp.name.clear();
}

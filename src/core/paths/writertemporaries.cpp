#include "paths/writertemporaries.h"

#include <QCryptographicHash>

#include <ctime>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WriterTemporaries {

namespace {

constexpr qsizetype NameLimit = 255;
constexpr qsizetype RandomPart = 6; // mkstemp's "XXXXXX"
constexpr qsizetype KeptOfLongName = 200;

const QByteArray &suffix()
{
    static const QByteArray text(".pictoloom-");
    return text;
}

// The first bytes of a long name, not ending inside a UTF-8 sequence.
QByteArray cutName(const QByteArray &fileName)
{
    qsizetype end = KeptOfLongName;
    while (end > 0 && (uchar(fileName.at(end)) & 0xc0) == 0x80)
        --end;
    return fileName.left(end);
}

// A writer locks its temporary a moment after creating it; an empty one made
// in the last seconds may be in that moment.
bool mayBeUnlockedYet(const struct stat &info)
{
    constexpr std::time_t Moment = 10; // seconds, a margin for clocks of network file systems
    return info.st_size == 0 && std::time(nullptr) - info.st_mtime < Moment;
}

// Takes the lock of a temporary nobody writes any more and removes it. The lock
// is refused while its writer lives; the name is checked again under the lock,
// as the writer may have renamed it over its target in the meantime.
void removeIfStale(int folder, const char *name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && !mayBeUnlockedYet(held)
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlinkat(folder, name, 0);
    ::close(fd);
}

} // namespace

QByteArray prefixFor(const QByteArray &fileName)
{
    const QByteArray whole = '.' + fileName + suffix();
    if (whole.size() + RandomPart <= NameLimit)
        return whole;
    const QByteArray hash = QCryptographicHash::hash(fileName, QCryptographicHash::Sha256).toHex().left(16);
    return '.' + cutName(fileName) + '~' + hash + suffix();
}

void removeStale(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : target.left(slash + 1);
    const QByteArray prefix = prefixFor(target.mid(slash + 1));
    const std::unique_ptr<DIR, int (*)(DIR *)> folder(::opendir(folderPath.constData()), ::closedir);
    if (!folder)
        return;
    while (const dirent *entry = ::readdir(folder.get())) {
        const QByteArray name(entry->d_name);
        if (name.size() == prefix.size() + RandomPart && name.startsWith(prefix))
            removeIfStale(::dirfd(folder.get()), entry->d_name);
    }
}

} // namespace WriterTemporaries

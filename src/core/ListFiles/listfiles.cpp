#include "ListFiles/listfiles.h"

#include "ListFiles/extensionrule.h"
#include "error.h"
#include "paths/localpath.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>

namespace {

// Held around every hand-over of every scanner, so appends of scans running
// side by side never interleave. The receiving thread never takes it.
QMutex AddLock;

// The scanners whose walk has not ended yet.
QMutex registryLock;
QSet<tListFiles *> runningScanners;
QWaitCondition walkEnded;

// Thrown when the list refuses an entry or is gone: the walk ends there.
struct WalkAborted
{
};

} // namespace

tListFiles::tListFiles(const QString &path, const tListTarget &list, const QString &extensions,
                       bool fullPath, bool subFolders, EndNotice onTerminate, ScanOrder order)
    : FPath(path), FList(list), FExtensions(extensions), FFullPath(fullPath),
      FSubFolders(subFolders), FOrder(order), FOnTerminate(std::move(onTerminate)), m_receiver(list.receiver)
{
    if (!list.receiver || !list.addFile)
        throw PictoloomError(QStringLiteral("The folder scanner was given no list to fill"));
    // Hand-overs and the end notice are queued to this object, so it must live
    // where the list lives; then the receiver guard is only read on its own thread.
    if (list.receiver->thread() != thread())
        moveToThread(list.receiver->thread());
    connect(this, &QThread::finished, this, &tListFiles::endNotice);
    {
        QMutexLocker lock(&registryLock);
        runningScanners.insert(this);
    }
    start();
    // No thread could be made: end as a scan that found nothing.
    if (!isRunning() && !isFinished()) {
        leaveRegistry();
        QMetaObject::invokeMethod(this, &tListFiles::endNotice, Qt::QueuedConnection);
    }
}

tListFiles::~tListFiles() = default;

void tListFiles::StopAll()
{
    QMutexLocker lock(&registryLock);
    for (tListFiles *scanner : std::as_const(runningScanners))
        scanner->requestInterruption();
}

bool tListFiles::AnyRunning()
{
    QMutexLocker lock(&registryLock);
    return !runningScanners.isEmpty();
}

void tListFiles::WaitAll(const std::function<void()> &processEvents)
{
    QMutexLocker lock(&registryLock);
    while (!runningScanners.isEmpty()) {
        lock.unlock();
        if (processEvents)
            processEvents();
        lock.relock();
        // A short sleep between rounds: a waiting hand-over is served by the
        // next round, and the end of the last walk wakes us at once.
        if (!runningScanners.isEmpty())
            walkEnded.wait(&registryLock, QDeadlineTimer(5));
    }
}

bool tListFiles::ExtensionMatches(const QString &lowerName, const QString &extensions)
{
    return ScanAccepts(lowerName, extensions);
}

bool tListFiles::IsSubFolder(const tDirEntry &entry)
{
    return ::IsSubFolder(entry);
}

void tListFiles::run()
{
    try {
        ScanFolder(LocalPath::toNative(FPath), FFullPath, FSubFolders);
    } catch (...) {
        // The walk ends without a message; what was handed over stays in the list.
    }
    leaveRegistry();
}

void tListFiles::leaveRegistry()
{
    QMutexLocker lock(&registryLock);
    runningScanners.remove(this);
    walkEnded.wakeAll();
}

void tListFiles::ScanFolder(const QByteArray &folder, bool fullPath, bool subFolders)
{
    WalkFolder(
        folder, {FExtensions, fullPath, subFolders, FOrder},
        [this](const QString &name) {
            AddFile(name);
            return true;
        },
        [this] { return isInterruptionRequested(); });
}

void tListFiles::AddFile(const QString &name)
{
    if (isInterruptionRequested())
        return;
    QMutexLocker lock(&AddLock);
    if (isInterruptionRequested())
        return;
    // Stays Failed if the call is dropped unrun (the receiving thread is going away).
    Delivery outcome = Delivery::Failed;
    QMetaObject::invokeMethod(
        this, [&] { outcome = deliver(name); }, Qt::BlockingQueuedConnection);
    if (outcome == Delivery::Failed)
        throw WalkAborted();
}

// Runs on the receiver's thread while the worker waits.
tListFiles::Delivery tListFiles::deliver(const QString &name)
{
    if (isInterruptionRequested())
        return Delivery::Skipped;
    if (!m_receiver)
        return Delivery::Failed;
    try {
        FList.addFile(name);
    } catch (...) {
        return Delivery::Failed;
    }
    return Delivery::Added;
}

// Runs on the receiver's thread after the walk.
void tListFiles::endNotice()
{
    deleteLater();
    if (m_receiver && FOnTerminate)
        FOnTerminate();
}

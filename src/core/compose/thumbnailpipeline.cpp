/*
 * Decodes thumbnails on worker threads ahead of a single consumer that takes them in index order.
 * A worker claims the next index under the mutex only while that index stays within m_ahead of the
 * last one taken; it then decodes outside the lock and files the result in m_ready. take waits for
 * its index, removes the result and advances m_consumed, which lets the workers claim further. The
 * destructor sets m_stopping and joins every worker, and results that were finished but never
 * taken are dropped with the pipeline.
 */
#include "compose/thumbnailpipeline.h"

#include "error.h"

#include <algorithm>
#include <chrono>

ThumbnailPipeline::ThumbnailPipeline(QStringList paths, int side, int jobs, int ahead)
    : m_paths(std::move(paths)), m_side(side)
{
    if (jobs <= 0)
        jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    // Worked: jobs 0 on an 8-core machine becomes 8, then 3 paths cap it at 3; an empty list still
    // gets one worker.
    jobs = std::min<int>(jobs, std::max<qsizetype>(1, m_paths.size()));
    // Enough in flight to keep every worker busy while the consumer draws,
    // few enough that memory stays small however long the list.
    m_ahead = ahead > 0 ? ahead : 2 * jobs + 2;
    m_workers.reserve(size_t(jobs));
    for (int i = 0; i < jobs; ++i)
        m_workers.emplace_back(&ThumbnailPipeline::work, this);
}

ThumbnailPipeline::~ThumbnailPipeline()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_claimable.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void ThumbnailPipeline::work()
{
    for (;;) {
        int index;
        {
            std::unique_lock lock(m_mutex);
            m_claimable.wait(lock, [this] {
                // A worker wakes only for a stop, or for an index that is both in range and inside
                // the window; take and the destructor notify m_claimable.
                return m_stopping || (m_nextClaim < m_paths.size() && m_nextClaim < m_consumed + m_ahead);
            });
            if (m_stopping)
                return;
            index = m_nextClaim++;
        }
        ThumbnailAttempt attempt;
        try {
            attempt = TryFileToThumbnail(m_paths.at(index), m_side);
        } catch (const std::exception &error) {
            // Nothing may leave a worker thread, or the program ends. A file
            // too large for the memory left is as unreadable as a damaged one.
            attempt.outcome = ThumbnailAttempt::Unreadable;
            attempt.reason = ExceptionText(error);
        } catch (...) {
            attempt.outcome = ThumbnailAttempt::Unreadable;
            attempt.reason = QStringLiteral("Unknown error while reading the picture");
        }
        {
            std::lock_guard lock(m_mutex);
            m_ready.emplace(index, std::move(attempt));
        }
        m_finished.notify_all();
    }
}

ThumbnailAttempt ThumbnailPipeline::take(int index, const std::function<void()> &idle)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto it = m_ready.find(index);
        if (it != m_ready.end()) {
            ThumbnailAttempt attempt = std::move(it->second);
            m_ready.erase(it);
            // The window slides to the index just taken, which frees claims up to index + m_ahead.
            m_consumed = index + 1;
            lock.unlock();
            m_claimable.notify_all();
            return attempt;
        }
        // The 10 ms timeout lets idle run regularly even while no result arrives.
        m_finished.wait_for(lock, std::chrono::milliseconds(10));
        if (idle) {
            lock.unlock();
            idle();
            lock.lock();
        }
    }
}

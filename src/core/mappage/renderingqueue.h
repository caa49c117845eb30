#pragma once

#include <QByteArray>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace MapPage {

// One picture made ready for the page: its rendering as JPEG bytes.
struct EncodedRendering
{
    QByteArray jpeg; // empty when the picture could not be read
    QSize size;
    std::exception_ptr failure; // anything else that went wrong while making it
};

// Decodes and encodes the renderings of a fixed list on worker threads and hands
// them out in list order, so that whoever writes them names them in that order.
// At most `jobs` pictures are decoded at once, and at most 2 x jobs encoded
// renderings wait to be taken, however long the list.
class RenderingQueue
{
public:
    // jobs: worker threads (0 = one per core, at most MaxJobs).
    RenderingQueue(QStringList pictures, int jobs);
    // Unstarted pictures are dropped; the ones being made are waited for.
    ~RenderingQueue();

    RenderingQueue(const RenderingQueue &) = delete;
    RenderingQueue &operator=(const RenderingQueue &) = delete;

    // Decoding a picture of 12 MP at full size takes over 200 MB at its peak
    // (a TIFF through GraphicsMagick), so more threads soon cost more memory
    // than most machines spare for a save.
    static constexpr int MaxJobs = 4;

    // Blocks until picture index is made, calling idle every few milliseconds
    // while it waits. Pictures are taken in increasing order.
    EncodedRendering take(int index, const std::function<void()> &idle);

private:
    void startUpTo(int end);

    const QStringList m_pictures;
    int m_window = 0;
    int m_started = 0;
    std::mutex m_mutex;
    std::condition_variable m_made;
    std::vector<std::optional<EncodedRendering>> m_ready;
    QThreadPool m_workers; // last, so that it is emptied before the rest goes
};

} // namespace MapPage

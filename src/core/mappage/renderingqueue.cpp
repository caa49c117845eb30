#include "mappage/renderingqueue.h"

#include "error.h"
#include "picture/jpegcodec.h"
#include "picture/picture.h"
#include "picture/pictureregistry.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>

namespace MapPage {

namespace {

// As the copies in the destination folder: the sheet's own quality is chosen
// for a page of many thumbnails, not for one picture seen whole.
constexpr int RenderingQuality = 90;

// The picture's JPEG bytes; none when it cannot be read.
EncodedRendering rendered(const QString &path)
{
    EncodedRendering rendering;
    std::unique_ptr<Picture> picture;
    QImage image;
    try {
        picture = PictureRegistry::read(path);
        // A camera's full-size preview is linked as it is: decoding and
        // encoding 24 MP again would only cost time and quality.
        rendering.jpeg = picture->fullJpeg();
        if (!rendering.jpeg.isEmpty()) {
            rendering.size = picture->size();
            return rendering;
        }
        image = picture->toImage();
    } catch (const PictoloomError &) {
        return rendering;
    }
    rendering.jpeg = JpegCodec::encode(image, RenderingQuality);
    rendering.size = image.size();
    return rendering;
}

EncodedRendering render(const QString &picture)
{
    EncodedRendering rendering;
    try {
        rendering = rendered(picture);
    } catch (...) {
        // Nothing may leave a worker thread; the writer throws it in its turn.
        rendering.failure = std::current_exception();
    }
    return rendering;
}

} // namespace

RenderingQueue::RenderingQueue(QStringList pictures, int jobs)
    : m_pictures(std::move(pictures)), m_ready(size_t(m_pictures.size()))
{
    if (jobs <= 0)
        jobs = std::min(QThread::idealThreadCount(), MaxJobs);
    jobs = int(std::clamp<qsizetype>(jobs, 1, std::max<qsizetype>(1, m_pictures.size())));
    m_workers.setMaxThreadCount(jobs);
    // One being made on every thread and as many finished, so that no thread
    // waits while the writer catches up.
    m_window = 2 * jobs;
    startUpTo(m_window);
}

RenderingQueue::~RenderingQueue()
{
    m_workers.clear();
    m_workers.waitForDone();
}

void RenderingQueue::startUpTo(int end)
{
    for (end = std::min<int>(end, int(m_pictures.size())); m_started < end; ++m_started) {
        const int index = m_started;
        m_workers.start([this, index] {
            EncodedRendering rendering = render(m_pictures.at(index));
            {
                const std::lock_guard lock(m_mutex);
                m_ready[size_t(index)] = std::move(rendering);
            }
            m_made.notify_all();
        });
    }
}

EncodedRendering RenderingQueue::take(int index, const std::function<void()> &idle)
{
    std::unique_lock lock(m_mutex);
    std::optional<EncodedRendering> &slot = m_ready.at(size_t(index));
    while (!slot) {
        m_made.wait_for(lock, std::chrono::milliseconds(15));
        if (idle && !slot) {
            lock.unlock();
            idle();
            lock.lock();
        }
    }
    EncodedRendering rendering = std::move(*slot);
    slot.reset();
    lock.unlock();
    startUpTo(index + 1 + m_window);
    return rendering;
}

} // namespace MapPage

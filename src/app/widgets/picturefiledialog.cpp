#include "widgets/picturefiledialog.h"

#include "thumbnail/thumbnail.h"

#include <QFileInfo>
#include <QFuture>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>

namespace {

constexpr int PreviewSide = 200;

// The picture fitted into the preview square; a null image when it cannot be read.
QImage previewOf(const QString &path)
{
    try {
        const ThumbnailAttempt attempt = TryFileToThumbnail(path, PreviewSide);
        return attempt.outcome == ThumbnailAttempt::Made ? attempt.thumbnail : QImage();
    } catch (const std::exception &) {
        // Nothing may leave a pool thread; an empty preview says enough.
        return {};
    }
}

} // namespace

PictureFileDialog::PictureFileDialog(QWidget *parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setFixedSize(PreviewSide, PreviewSide);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_preview, 0, grid->columnCount(), grid->rowCount(), 1);

    m_reading = new QFutureWatcher<QImage>(this);
    connect(m_reading, &QFutureWatcherBase::finished, this, &PictureFileDialog::previewRead);
    connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::showPreview);
}

PictureFileDialog::~PictureFileDialog()
{
    // A reading not yet started is skipped; one under way ends within the readers' limits.
    m_reading->cancel();
}

QString PictureFileDialog::chosenFile() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void PictureFileDialog::showPreview(const QString &path)
{
    // An earlier reading is for another file: skipped when it has not started,
    // and its result no longer reaches this dialog.
    m_reading->cancel();
    m_preview->clear();
    if (!QFileInfo(path).isFile()) {
        m_reading->setFuture(QtFuture::makeReadyFuture(QImage()));
        return;
    }

    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    m_reading->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, path] {
        if (!promise->isCanceled())
            promise->addResult(previewOf(path));
        promise->finish();
    });
}

void PictureFileDialog::previewRead()
{
    const QFuture<QImage> future = m_reading->future();
    if (future.resultCount() > 0 && !future.result().isNull())
        m_preview->setPixmap(QPixmap::fromImage(future.result()));
    emit previewUpdated();
}

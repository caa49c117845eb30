// The preview beside the open-picture dialog's file list.
#include "widgets/picturefiledialog.h"

#include "samplepictures.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

QByteArray progressiveSample()
{
    // Returns an empty array when the test-data file cannot be opened.
    QFile file(QStringLiteral(PICTOLOOM_TEST_DATA "/progressive-halves-16x12.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A progressive JPEG claiming width x height whose first scan comes count
// times: a few bytes each, and a pass over the whole picture each. A reader
// without a limit on scans takes minutes over such a file.
QByteArray manyScans(int width, int height, int count)
{
    QByteArray jpeg = progressiveSample();
    // Writes the height and then the width, high byte first, at offsets 5 to 8 after the first
    // marker; 2000 becomes the bytes 0x07, 0xD0.
    const qsizetype sof = jpeg.indexOf("\xff\xc2");
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xff);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xff);
    const qsizetype sos = jpeg.indexOf("\xff\xda");
    const qsizetype next = jpeg.indexOf("\xff\xda", sos + 2);
    // Keeps the bytes before the first scan, then count copies of the first scan, then the file
    // from that scan on. The first scan therefore appears count + 1 times, so 3000 gives 3001.
    return jpeg.left(sos) + jpeg.mid(sos, next - sos).repeated(count) + jpeg.mid(sos);
}

QImage filled(QColor color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QColor centreOf(const QLabel *preview)
{
    // Samples the middle pixel of the label's pixmap.
    const QImage image = preview->pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TestPictureFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void previewIsReadOffTheWindowThread_data()
    {
        // The last two rows are files whose preview stays empty: one has thousands of scans, and
        // one is text under a .jpg name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");

        QTest::newRow("JPEG") << "a.jpg" << SamplePictures::jpeg(SamplePictures::halves(64, 48)) << true;
        QTest::newRow("PNG") << "a.png" << SamplePictures::qtEncoded(SamplePictures::halves(64, 48), "PNG")
                             << true;
        QTest::newRow("progressive JPEG of thousands of scans")
            << "scans.jpg" << manyScans(2000, 2000, 3000) << false;
        QTest::newRow("not a picture") << "text.jpg" << QByteArray("not a picture\n") << false;
    }

    // Selecting a file returns at once, whatever the file holds; the preview
    // follows when the readers are done with it, within their limits.
    void previewIsReadOffTheWindowThread()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        const QString path = m_dir.filePath(name);
        SamplePictures::write(path, bytes);

        PictureFileDialog dialog;
        auto *preview = dialog.findChild<QLabel *>(QStringLiteral("preview"));
        QVERIFY(preview);
        QSignalSpy updated(&dialog, &PictureFileDialog::previewUpdated);
        // Emits the selection signal directly. Right after, the preview must still be empty and no
        // update signalled, since reading happens off the window thread.
        emit dialog.currentChanged(path);
        QVERIFY(preview->pixmap().isNull());
        QCOMPARE(updated.count(), 0);

        // Waits up to 60 s for the update; for the two rejected files it arrives with the pixmap
        // still null.
        QVERIFY(updated.wait(60000));
        QCOMPARE(!preview->pixmap().isNull(), shown);
    }

    void previewOfAnEarlierSelectionIsDropped()
    {
        const QString slow = m_dir.filePath(QStringLiteral("scans.jpg"));
        SamplePictures::write(slow, manyScans(2000, 2000, 3000));
        const QString red = m_dir.filePath(QStringLiteral("red.jpg"));
        SamplePictures::write(red, SamplePictures::jpeg(filled(Qt::red)));
        const QString blue = m_dir.filePath(QStringLiteral("blue.png"));
        SamplePictures::write(blue, SamplePictures::qtEncoded(filled(Qt::blue), "PNG"));

        PictureFileDialog dialog;
        auto *preview = dialog.findChild<QLabel *>(QStringLiteral("preview"));
        QSignalSpy updated(&dialog, &PictureFileDialog::previewUpdated);
        // Four selections in a row, the third a folder; only the last, the blue PNG, may reach the
        // preview.
        for (const QString &path : {slow, red, m_dir.path(), blue})
            emit dialog.currentChanged(path);

        QVERIFY(updated.wait(60000));
        // Waits for every pool read to end and then briefly for queued signals, so a late update
        // from an earlier selection would still be counted.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        QTest::qWait(50);
        QCOMPARE(updated.count(), 1);
        const QColor centre = centreOf(preview);
        // The centre must be blue; red would mean an older read reached the preview.
        QVERIFY2(centre.blue() > 200 && centre.red() < 50, qPrintable(centre.name()));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestPictureFileDialog)
#include "tst_picturefiledialog.moc"

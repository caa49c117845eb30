/*
 * Drives the main window's preview pane with camera and phone formats. A double-click on the
 * single file-list entry must show the picture at its upright size without any message. The
 * TntButton10 click must then write a JPEG of that size as Pictoloom_temp.jpg in TMPDIR and hand
 * its URL to m_shell, which records it. Each data row supplies a file name, its bytes and the size
 * expected in both places.
 */
#include "dialoganswers.h"
#include "dngwriter.h"
#include "main1/main1.h"
#include "openedurls.h"
#include "picture/jpegcodec.h"
#include "samplepictures.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Phone and camera pictures in the preview pane: a double-click on the file
// list shows them, and "View image" hands the desktop a JPEG of them.
class TestCameraViews : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_temp;
    // TMPDIR is redirected for every test; its value at the start is kept here and restored once
    // the whole case has run.
    QByteArray m_oldTmpdir;
    WindowFixture m_window;
    OpenedUrls m_shell;
    DialogAnswers m_ui;

private slots:
    void initTestCase()
    {
        m_oldTmpdir = qgetenv("TMPDIR");
        QVERIFY(m_dir.isValid());
    }

    void cleanupTestCase() { qputenv("TMPDIR", m_oldTmpdir); }

    void init()
    {
        m_ui.clear();
        m_shell.urls.clear();
        // Clears everything the previous row left, including the viewed JPEG. A fresh temp folder
        // then becomes TMPDIR, so the viewed file's place is known.
        QDir(m_dir.path()).removeRecursively();
        m_temp = m_dir.filePath("tmp");
        QVERIFY(QDir().mkpath(m_temp));
        qputenv("TMPDIR", QFile::encodeName(m_temp));
        m_window.open(m_ui.hook(), &m_shell);
    }

    void cleanup() { m_window.close(); }

    void showAndView_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");

        const QImage photo = SamplePictures::halves(96, 64);
        DngWriter::Dng withPreview;
        withPreview.scene = photo;
        withPreview.previewJpeg = JpegCodec::encode(photo, 90);
        withPreview.previewSize = photo.size();
        // The turned DNG holds a 96 x 64 picture, and the row expects it back as 64 x 96.
        withPreview.orientation = 6;

        QTest::newRow("DNG with a preview, turned")
            << "photo.dng" << DngWriter::write(withPreview) << QSize(64, 96);
        // Without a preview the picture must be developed from the sensor data, keeping 96 x 64.
        QTest::newRow("NEF developed from the sensor data")
            << "photo.NEF" << DngWriter::withoutPreview(photo) << QSize(96, 64);
        QTest::newRow("HEIC") << "phone.heic" << readAll(PICTOLOOM_TEST_DATA "/halves-16x12.heic")
                              << QSize(16, 12);
        QTest::newRow("AVIF") << "phone.avif" << readAll(PICTOLOOM_TEST_DATA "/halves-16x12.avif")
                              << QSize(16, 12);
    }

    void showAndView()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);

        const QString file = m_dir.filePath(name);
        SamplePictures::write(file, bytes);
        m_window->files->addItem(file);
        m_window->files->setCurrentRow(0);
        emit m_window->files->doubleClicked();

        QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.messages.join('\n')));
        // A hidden scroll box means the preview has taken the index's place.
        QVERIFY(m_window->TntScrollBox1->isHidden());
        QCOMPARE(m_window->TntImage2->image().size(), size);

        QTest::mouseClick(m_window->TntButton10, Qt::LeftButton);
        QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.messages.join('\n')));
        const QString viewed = QDir(m_temp).filePath("Pictoloom_temp.jpg");
        QCOMPARE(m_shell.urls, QList<QUrl> {QUrl::fromLocalFile(viewed)});
        // The written file's JPEG header must carry the same size as the preview.
        QCOMPARE(JpegCodec::readHeader(readAll(viewed)).size, size);
    }
};

QTEST_MAIN(TestCameraViews)
#include "tst_cameraviews.moc"

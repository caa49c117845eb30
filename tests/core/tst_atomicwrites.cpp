// How the program replaces its files (sheet, copies, map page, settings). On a
// read-only or a full file system the write fails with the system's reason, the
// file that was there keeps its bytes and no temporary file is left behind.
#include "ListFiles/localpath.h"
#include "compose/maprec.h"
#include "error.h"
#include "mappage/mappage.h"
#include "picture/jpegcodec.h"
#include "restrictedfolder.h"
#include "settings/inifile.h"
#include "testfiles.h"
#include "thumbnail/thumbnail.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

enum class Output { Sheet, SheetWithOddName, Copy, MapPage, Settings };
enum class Failure { ReadOnly, Full };

// File names are bytes here: the odd name is not UTF-8.
QByteArray readNative(const QString &path) { return ::readNative(LocalPath::toNative(path)); }

bool writeNative(const QString &path, const QByteArray &bytes)
{
    std::FILE *file = std::fopen(LocalPath::toNative(path).constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xff, (x * y) & 0xff, (x ^ y) & 0xff));
    }
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Output)
Q_DECLARE_METATYPE(Failure)

class TestAtomicWrites : public QObject
{
    Q_OBJECT

private slots:
    void earlierFileSurvives_data();
    void earlierFileSurvives();
    void replacedFileKeepsLinkAndPermissions();
};

void TestAtomicWrites::earlierFileSurvives_data()
{
    QTest::addColumn<Output>("output");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("reason");

    const struct
    {
        const char *name;
        Output output;
    } outputs[] = {
        {"sheet", Output::Sheet},
        {"sheet with a name that is not UTF-8", Output::SheetWithOddName},
        {"copy", Output::Copy},
        {"map page", Output::MapPage},
        {"settings", Output::Settings},
    };
    for (const auto &o : outputs) {
        QTest::addRow("%s, read-only folder", o.name) << o.output << Failure::ReadOnly << "Read-only file system";
        QTest::addRow("%s, full disk", o.name) << o.output << Failure::Full << "No space left on device";
    }
}

void TestAtomicWrites::earlierFileSurvives()
{
    QFETCH(Output, output);
    QFETCH(Failure, failure);
    QFETCH(QString, reason);

    RestrictedFolder folder;
    if (!folder.available())
        QSKIP("no right to mount a file system of the test's own");
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());

    QString target; // the file the program writes
    switch (output) {
    case Output::Sheet:
    case Output::Copy:
        target = folder.filePath(QStringLiteral("Sheet.jpg"));
        break;
    case Output::SheetWithOddName:
        target = LocalPath::fromNative(QFile::encodeName(folder.path()) + "/Sh\xe9\xff" "et.jpg");
        break;
    case Output::MapPage:
        target = folder.filePath(QStringLiteral("Sheet_index.html"));
        break;
    case Output::Settings:
        target = folder.filePath(QStringLiteral("Pictoloom.ini"));
        break;
    }
    const QByteArray earlier = output == Output::Settings ? wide(QStringLiteral("[Main]\r\nCols=5\r\n"))
                                                          : QByteArray("what an earlier run wrote");
    QVERIFY(writeNative(target, earlier));
    const QString source = elsewhere.filePath(QStringLiteral("photo.jpg"));
    JpegCodec::writeFile(noise(300, 200), 90, source);
    const QByteArray sourceBytes = readNative(source);

    QVERIFY(failure == Failure::ReadOnly ? folder.makeReadOnly() : folder.fill());
    const QList<QByteArray> entriesBefore = entriesOf(QFile::encodeName(folder.path()));

    QString message;
    try {
        switch (output) {
        case Output::Sheet:
        case Output::SheetWithOddName:
            JpegCodec::writeFile(noise(300, 200), 90, target);
            break;
        case Output::Copy:
            CopyAsJpeg(source, target, 800, false);
            break;
        case Output::MapPage:
            MapPage::MakeMapFile(folder.filePath(QStringLiteral("Sheet.jpg")), 800,
                                 TMapRecs{TMapRec{0, 0, 10, 10, source, 820, 620}});
            break;
        case Output::Settings:
            IniFile(target).writeString(QStringLiteral("Main"), QStringLiteral("Cols"), QStringLiteral("7"));
            break;
        }
        QFAIL("the write did not fail");
    } catch (const PictoloomError &error) {
        message = error.message();
    }

    if (output == Output::Settings)
        QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(target));
    else
        QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". %2").arg(target, reason));
    QCOMPARE(readNative(target), earlier);
    QCOMPARE(entriesOf(QFile::encodeName(folder.path())), entriesBefore);
    QCOMPARE(readNative(source), sourceBytes);
}

// A sheet saved onto a link replaces the file the link names, as an editor
// would; the link stays, and so do the file's permissions.
void TestAtomicWrites::replacedFileKeepsLinkAndPermissions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("real.jpg"));
    const QString link = dir.filePath(QStringLiteral("Sheet.jpg"));
    QVERIFY(writeNative(real, "old"));
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::link(real, link));
    const QFile::Permissions permissions = QFile::permissions(real);

    JpegCodec::writeFile(noise(8, 8), 90, link);

    QCOMPARE(QFileInfo(link).symLinkTarget(), real);
    QCOMPARE(JpegCodec::decode(readNative(real), 1).size(), QSize(8, 8));
    QCOMPARE(QFile::permissions(real), permissions);
    QCOMPARE(entriesOf(QFile::encodeName(dir.path())), (QList<QByteArray>{"Sheet.jpg", "real.jpg"}));
}

QTEST_GUILESS_MAIN(TestAtomicWrites)
#include "tst_atomicwrites.moc"

/*
 * Checks that the synchronous folder walk and the asynchronous file lister produce the same
 * listing for each ScanOrder, on trees built from short entry strings. make() turns each entry
 * into a JPEG with an EXIF date, a JPEG with a chosen modification time, or a link that leads
 * nowhere. orders() then sets a fixed time on every folder that holds an entry, runs WalkFolder,
 * then starts tListFiles and waits up to 30 seconds for its end callback. Both results are made
 * relative to the root before they are compared with the expected list.
 */
#include "ListFiles/folderwalk.h"
#include "ListFiles/listfiles.h"
#include "exifdates.h"
#include "paths/localpath.h"
#include "samplepictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets ScanOrder be used as a data column and read back with QFETCH.
Q_DECLARE_METATYPE(ScanOrder)

namespace {

// Time given to every made file without an M: part, EXIF-dated ones included, so no date depends
// on when the test runs.
const QDateTime Modified(QDate(2019, 1, 2), QTime(3, 4, 5));

// Makes one entry of a row: "name" (no EXIF, modified at Modified),
// "name;E:yyyy:MM:dd HH:mm:ss" (an EXIF date), "name;M:yyyy-MM-ddTHH:mm:ss"
// (no EXIF, modified then), "name;L" (a link that leads nowhere).
bool make(const QString &root, const QString &entry)
{
    // parts[0] is the relative path and may hold slashes; with no ';' parts.value(1) is empty, so
    // the entry falls through to the last branch.
    const QStringList parts = entry.split(QLatin1Char(';'));
    const QString path = root + QLatin1Char('/') + parts[0];
    // Creates the parent folders of nested entries such as k/k1.jpg; for a top-level name this is
    // the root itself.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QString how = parts.value(1);
    // The link target is relative and does not exist, so the entry has neither an EXIF date nor a
    // modification time to read.
    if (how == QLatin1String("L"))
        return ::symlink("nowhere", QFile::encodeName(path).constData()) == 0;
    // An 8 x 8 sample JPEG with no EXIF, the base of every entry that is not a link.
    const QByteArray plain = SamplePictures::jpeg(SamplePictures::halves(8, 8));
    // mid(2) drops "E:" and the rest goes in as the EXIF date text; the file still gets Modified,
    // so only the EXIF date tells these files apart.
    if (how.startsWith(QLatin1String("E:")))
        return ExifDates::writeFile(path, ExifDates::jpegWithExif(plain, ExifDates::tiffWithDate(how.mid(2).toLatin1(), true)),
                                    Modified);
    // Qt::ISODate parses forms such as 2020-01-01T11:00:00.
    if (how.startsWith(QLatin1String("M:")))
        return ExifDates::writeFile(path, plain, QDateTime::fromString(how.mid(2), Qt::ISODate));
    return ExifDates::writeFile(path, plain, Modified);
}

// Strips the temporary root, e.g. root/k/k1.jpg becomes k/k1.jpg, so the rows can state their
// expectations without knowing that path.
QStringList relative(const QString &root, const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QDir(root).relativeFilePath(path);
    return names;
}

} // namespace

class TestScanOrder : public QObject
{
    Q_OBJECT

private slots:
    void orders_data();
    void orders();
};

void TestScanOrder::orders_data()
{
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<ScanOrder>("order");
    QTest::addColumn<QStringList>("expected");

    // Names and EXIF times disagree, so name order and date order differ: IMG_2 at 10:00:01, IMG_3
    // at 10:00:03, IMG_1 at 10:00:05.
    const QStringList dated{"IMG_3.jpg;E:2020:01:01 10:00:03", "IMG_1.jpg;E:2020:01:01 10:00:05",
                            "IMG_2.jpg;E:2020:01:01 10:00:01"};
    QTest::newRow("name order ignores dates") << dated << false << ScanOrder::Name
                                              << QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"};
    QTest::newRow("date taken") << dated << false << ScanOrder::DateTaken
                                << QStringList{"IMG_2.jpg", "IMG_3.jpg", "IMG_1.jpg"};
    QTest::newRow("date taken, reversed") << dated << false << ScanOrder::DateTakenReversed
                                          << QStringList{"IMG_1.jpg", "IMG_3.jpg", "IMG_2.jpg"};

    // Three pictures share one EXIF time and x.jpg is earlier; the tie falls back to name order
    // with digits compared as numbers, so IMG_2 comes before IMG_10.
    const QStringList sameTime{"IMG_10.jpg;E:2020:01:01 10:00:00", "x.jpg;E:2019:12:31 23:59:59",
                               "IMG_2.jpg;E:2020:01:01 10:00:00", "IMG_1.jpg;E:2020:01:01 10:00:00"};
    QTest::newRow("taken at the same time: name order, digits as numbers")
        << sameTime << false << ScanOrder::DateTaken
        << QStringList{"x.jpg", "IMG_1.jpg", "IMG_2.jpg", "IMG_10.jpg"};
    QTest::newRow("taken at the same time, reversed: exactly back to front")
        << sameTime << false << ScanOrder::DateTakenReversed
        << QStringList{"IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg", "x.jpg"};

    // b.jpg has no EXIF, so its 11:00 modification time places it before a at 12:00 and c at
    // 13:00.
    QTest::newRow("the modification time stands in for a missing EXIF date")
        << QStringList{"a.jpg;E:2020:01:01 12:00:00", "b.jpg;M:2020-01-01T11:00:00", "c.jpg;E:2020:01:01 13:00:00"}
        << false << ScanOrder::DateTaken << QStringList{"b.jpg", "a.jpg", "c.jpg"};
    QTest::newRow("a link that leads nowhere has no date: last")
        << QStringList{"a.jpg;L", "b.jpg;E:2020:01:01 12:00:00", "c.jpg;E:2020:01:01 11:00:00"} << false
        << ScanOrder::DateTaken << QStringList{"c.jpg", "b.jpg", "a.jpg"};

    QTest::newRow("name reversed, digits as numbers")
        << QStringList{"IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"} << false << ScanOrder::NameReversed
        << QStringList{"IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg"};

    // The sub-folders' EXIF dates are set against their names, so each folder's place shows
    // whether folders are ordered by name or by date.
    const QStringList tree{"a.jpg;E:2021:01:01 00:00:00", "k/k1.jpg;E:1999:01:01 00:00:00",
                           "k/k2.jpg;E:1998:01:01 00:00:00", "z.jpg;E:2020:01:01 00:00:00",
                           "b/x.jpg;E:1990:01:01 00:00:00"};
    QTest::newRow("name reversed: every folder back to front, still pre-order")
        << tree << true << ScanOrder::NameReversed
        << QStringList{"z.jpg", "k/k2.jpg", "k/k1.jpg", "b/x.jpg", "a.jpg"};
    // Top-level files by date (z 2020, then a 2021), then sub-folders b and k by name, each with
    // its own files by date (k2 from 1998 before k1 from 1999).
    QTest::newRow("date taken: a folder's files, then its sub-folders by name")
        << tree << true << ScanOrder::DateTaken
        << QStringList{"z.jpg", "a.jpg", "b/x.jpg", "k/k2.jpg", "k/k1.jpg"};
    // Sub-folders come first in reverse name order (k, then b), each with its files newest first,
    // and the top-level files follow newest first (a, then z).
    QTest::newRow("date taken, reversed: sub-folders back to front, then the files")
        << tree << true << ScanOrder::DateTakenReversed
        << QStringList{"k/k1.jpg", "k/k2.jpg", "b/x.jpg", "a.jpg", "z.jpg"};
    // m.jpg is a folder whose name matches the pattern; without recursion it is listed as one
    // entry and dated by the folder time orders() sets, between z (2000) and a (2030).
    QTest::newRow("without sub-folders a folder is dated like a file")
        << QStringList{"m.jpg/inner.jpg", "z.jpg;E:2000:01:01 00:00:00", "a.jpg;E:2030:01:01 00:00:00"} << false
        << ScanOrder::DateTaken << QStringList{"z.jpg", "m.jpg", "a.jpg"};
}

// The walk and the window's scanner both list in the order asked for.
void TestScanOrder::orders()
{
    QFETCH(QStringList, made);
    QFETCH(bool, subFolders);
    QFETCH(ScanOrder, order);
    QFETCH(QStringList, expected);

    QTemporaryDir root;
    for (const QString &entry : std::as_const(made))
        QVERIFY2(make(root.path(), entry), qPrintable(entry));
    // A folder's own modification time would otherwise be now.
    for (const QString &entry : std::as_const(made)) {
        // The folder holding each entry; top-level entries give the root itself, and
        // m.jpg/inner.jpg gives the folder m.jpg.
        const QString folder = QFileInfo(root.filePath(entry.section(QLatin1Char(';'), 0, 0))).path();
        const timespec times[2] = {{1262304000, 0}, {1262304000, 0}}; // 2010-01-01
        // Run only after every entry exists, because adding an entry to a folder would move that
        // folder's time again.
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0);
    }

    QStringList walked;
    // The callback collects each path in the order the walk reaches it and returns true.
    WalkFolder(
        LocalPath::toNative(root.path()), {".jpg", true, subFolders, order},
        [&](const QString &path) {
            walked << path;
            return true;
        },
        {});
    QCOMPARE(relative(root.path(), walked), expected);

    QObject receiver;
    QStringList scanned;
    bool ended = false;
    // The scanner reports each path through the callback bound to receiver and calls the lambda
    // before order once it has finished.
    new tListFiles(root.path(), {&receiver, [&](const QString &path) { scanned << path; }}, ".jpg", true, subFolders,
                   [&] { ended = true; }, order);
    // Spins the event loop until the end callback has run, failing after 30 seconds.
    QVERIFY(QTest::qWaitFor([&] { return ended; }, 30000));
    QCOMPARE(relative(root.path(), scanned), expected);
}

QTEST_GUILESS_MAIN(TestScanOrder)
#include "tst_scanorder.moc"

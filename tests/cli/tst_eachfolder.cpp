// A sheet for every folder of a tree: what one run leaves, and what a second
// run redoes.

#include "picture/jpegcodec.h"
#include "testfiles.h"
#include "toolrun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A picture's, folder's or output's time, set back so every change made later
// is newer.
const QDateTime LongAgo(QDate(2020, 1, 1), QTime(12, 0));

// Folders too, which QFile cannot open.
bool setModified(const QString &path, const QDateTime &time)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(time.toSecsSinceEpoch()), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// One line of index.html: link, shown path and count.
struct IndexLine
{
    QString link;
    QString thumbnail;
    QString shown;
    QString count;
};

QList<IndexLine> indexLines(const QString &path)
{
    static const QRegularExpression line(QStringLiteral(
        "<tr><td><a href=\"([^\"]*)\"><img src=\"([^\"]*)\" alt=\"\"></a></td><td><a href=\"\\1\">([^<]*)</a></td>"
        "<td>([^<]*)</td></tr>"));
    QList<IndexLine> lines;
    for (auto it = line.globalMatch(QString::fromUtf8(readAll(path))); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        lines.append({match.captured(1), match.captured(2), match.captured(3), match.captured(4)});
    }
    return lines;
}

} // namespace

class TestEachFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyFolderWithPictures();
    void rerunRedoesWhatChanged_data();
    void rerunRedoesWhatChanged();
    void pagedFolderNeedsEverySheet_data();
    void pagedFolderNeedsEverySheet();
    void errorsNameTheFolder_data();
    void errorsNameTheFolder();
    void onlyOneFolder();
    void sheetIsTheClassicRunsOfTheFolder();

private:
    ToolRun runTool(const QStringList &extra = {});
    QString tree(const QString &relative) const { return m_folder.filePath(QStringLiteral("tree/") + relative); }
    QString out(const QString &name) const { return m_folder.filePath(QStringLiteral("out/") + name); }
    bool addPicture(const QString &relative);
    // The outputs' modification times, by name: what a run rewrote shows in them.
    QHash<QString, QDateTime> outputTimes() const;

    QTemporaryDir m_folder;
};

ToolRun TestEachFolder::runTool(const QStringList &extra)
{
    return runSheetTool(m_folder.path(), QStringList{QStringLiteral("--each-folder"), QStringLiteral("tree"),
                                                     QStringLiteral("--out-dir"), QStringLiteral("out")}
                                             + extra);
}

bool TestEachFolder::addPicture(const QString &relative)
{
    return writeBytes(tree(relative), JpegCodec::encode(gradient(60, 40), 90));
}

QHash<QString, QDateTime> TestEachFolder::outputTimes() const
{
    QHash<QString, QDateTime> times;
    const QDir folder(out(QString()));
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files))
        times.insert(entry.fileName(), entry.lastModified());
    return times;
}

// The tree: pictures in the root, in "2024" (none of its own, two folders
// below), in "2024/June" and "2024_June" (one name once "/" is "_"), and in
// "Trip-2" (a name like a later sheet's); "empty" holds none.
void TestEachFolder::init()
{
    QVERIFY(m_folder.isValid());
    QDir root(m_folder.path());
    root.removeRecursively();
    for (const char *folder : {"tree/2024/June", "tree/2024/May", "tree/2024_June", "tree/Trip-2", "tree/empty"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    for (const char *picture : {"r1.jpg", "2024/June/j1.jpg", "2024/June/j2.jpg", "2024/May/m1.jpg",
                                "2024_June/u1.jpg", "Trip-2/t1.jpg", "Trip-2/t2.jpg", "Trip-2/t3.jpg"})
        QVERIFY(addPicture(QString::fromLatin1(picture)));
    QVERIFY(writeBytes(tree(QStringLiteral("empty/notes.txt")), "no picture"));
}

void TestEachFolder::everyFolderWithPictures()
{
    const ToolRun run = runTool();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());

    const QList<IndexLine> lines = indexLines(out(QStringLiteral("index.html")));
    QStringList shown;
    QStringList counts;
    for (const IndexLine &line : lines) {
        shown << line.shown;
        counts << line.count;
        // Every link leads to a page there is, beside its sheet and its first thumbnail.
        QVERIFY2(line.link.endsWith(QStringLiteral("_index.html")), qPrintable(line.link));
        QVERIFY2(QFileInfo::exists(out(line.link)), qPrintable(line.link));
        QVERIFY(QFileInfo::exists(out(line.link.chopped(11) + QStringLiteral(".jpg"))));
        QVERIFY(jpegSize(out(line.thumbnail)).isValid());
    }
    // A folder before the folders inside it, each folder's sheet of its own pictures only.
    QCOMPARE(shown, (QStringList{".", "2024/June", "2024/May", "2024_June", "Trip-2"}));
    QCOMPARE(counts, (QStringList{"1 picture", "2 pictures", "1 picture", "1 picture", "3 pictures"}));

    // Plain names where no other folder shares them; names that would clash get a suffix.
    QCOMPARE(lines.at(0).link, QStringLiteral("tree_index.html"));
    QCOMPARE(lines.at(2).link, QStringLiteral("2024_May_index.html"));
    static const QRegularExpression suffixed(QStringLiteral("^(2024_June|Trip-2)~[0-9a-f]{8}_index\\.html$"));
    for (const int i : {1, 3, 4})
        QVERIFY2(suffixed.match(lines.at(i).link).hasMatch(), qPrintable(lines.at(i).link));
    QVERIFY(lines.at(1).link != lines.at(3).link);
    QCOMPARE(areaLinks(pageText(out(lines.at(4).link))),
             (QStringList{"../tree/Trip-2/t1.jpg", "../tree/Trip-2/t2.jpg", "../tree/Trip-2/t3.jpg"}));
}

void TestEachFolder::rerunRedoesWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("redone"); // shown paths of the folders made again

    QTest::newRow("nothing") << "" << QStringList() << QStringList();
    QTest::newRow("a picture added") << "add 2024/May/m2.jpg" << QStringList() << QStringList{"2024/May"};
    QTest::newRow("a picture added with an old time") << "add-old 2024/May/m2.jpg" << QStringList()
                                                      << QStringList{"2024/May"};
    QTest::newRow("a picture changed") << "touch Trip-2/t2.jpg" << QStringList() << QStringList{"Trip-2"};
    QTest::newRow("a picture removed") << "remove 2024/June/j2.jpg" << QStringList() << QStringList{"2024/June"};
    QTest::newRow("an interrupted run") << "unmake 2024_May" << QStringList() << QStringList{"2024/May"};
    QTest::newRow("a thumbnail lost") << "unthumb 2024_May" << QStringList() << QStringList{"2024/May"};
    QTest::newRow("forced") << "" << QStringList{"--force"}
                            << QStringList{".", "2024/June", "2024/May", "2024_June", "Trip-2"};
    QTest::newRow("another option") << "" << QStringList{"--cols", "3"}
                                    << QStringList{".", "2024/June", "2024/May", "2024_June", "Trip-2"};
    QTest::newRow("the settings file changed") << "settings" << QStringList()
                                               << QStringList{".", "2024/June", "2024/May", "2024_June", "Trip-2"};
}

// Pictures, folders and outputs are set back in time after the first run, so
// whatever the second run writes is newer than before.
void TestEachFolder::rerunRedoesWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QStringList, options);
    QFETCH(QStringList, redone);
    const QString settings = m_folder.filePath(QStringLiteral("pictoloom.dat"));
    QVERIFY(writeBytes(settings, "[Pictoloom_Settings]\r\n"));
    const QStringList withSettings{QStringLiteral("--settings"), settings};

    QCOMPARE(runTool(withSettings).exitCode, 0);
    const QStringList everything{"", "2024", "2024/June", "2024/May", "2024_June", "Trip-2",
                                 "r1.jpg", "2024/June/j1.jpg", "2024/June/j2.jpg", "2024/May/m1.jpg",
                                 "2024_June/u1.jpg", "Trip-2/t1.jpg", "Trip-2/t2.jpg", "Trip-2/t3.jpg"};
    for (const QString &relative : everything)
        QVERIFY2(setModified(tree(relative), LongAgo), qPrintable(relative));
    QVERIFY(setModified(settings, LongAgo));
    QVERIFY(setModified(out(QStringLiteral(".pictoloom-sheet-options")), LongAgo));
    for (const QFileInfo &entry : QDir(out(QString())).entryInfoList(QDir::Files))
        QVERIFY(setModified(entry.filePath(), LongAgo.addDays(1)));
    const QList<IndexLine> lines = indexLines(out(QStringLiteral("index.html")));
    QHash<QString, QString> sheetOf; // shown path -> sheet name
    for (const IndexLine &line : lines)
        sheetOf.insert(line.shown, line.link.chopped(11) + QStringLiteral(".jpg"));

    const QString verb = change.section(QLatin1Char(' '), 0, 0);
    const QString what = change.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("add")) {
        QVERIFY(addPicture(what));
    } else if (verb == QLatin1String("add-old")) {
        QVERIFY(addPicture(what));
        QVERIFY(setModified(tree(what), LongAgo));
    } else if (verb == QLatin1String("touch")) {
        QVERIFY(setModified(tree(what), QDateTime::currentDateTime()));
    } else if (verb == QLatin1String("remove")) {
        QVERIFY(QFile::remove(tree(what)));
    } else if (verb == QLatin1String("unmake")) {
        QVERIFY(QFile::remove(out(what + QStringLiteral(".jpg"))));
    } else if (verb == QLatin1String("unthumb")) {
        QVERIFY(QFile::remove(out(QStringLiteral("thumbnails/") + what + QStringLiteral(".jpg"))));
    } else if (verb == QLatin1String("settings")) {
        QVERIFY(setModified(settings, QDateTime::currentDateTime()));
    }
    const QHash<QString, QDateTime> before = outputTimes();

    const ToolRun run = runTool(withSettings + options);
    QCOMPARE(run.exitCode, 0);
    const QHash<QString, QDateTime> after = outputTimes();
    QStringList made;
    for (auto it = sheetOf.cbegin(); it != sheetOf.cend(); ++it) {
        if (after.value(it.value()) != before.value(it.value()))
            made << it.key();
    }
    made.sort();
    QCOMPARE(made, redone);
    // The index stays as it was unless a count changed.
    const bool countChanged = verb.startsWith(QLatin1String("add")) || verb == QLatin1String("remove");
    QCOMPARE(after.value(QStringLiteral("index.html")) != before.value(QStringLiteral("index.html")), countChanged);
}

void TestEachFolder::pagedFolderNeedsEverySheet_data()
{
    QTest::addColumn<QString>("change"); // to Trip-2's second sheet, the last one made
    QTest::addColumn<bool>("redone");

    QTest::newRow("nothing") << "" << false;
    QTest::newRow("stopped before the last sheet") << "remove .jpg" << true;
    QTest::newRow("stopped before the last page") << "remove _index.html" << true;
    QTest::newRow("stopped between two sheets after a picture changed") << "older" << true;
}

// Trip-2's three pictures in two columns, a row a sheet, make two sheets; a
// run stopped after the first must not leave the folder for done.
void TestEachFolder::pagedFolderNeedsEverySheet()
{
    QFETCH(QString, change);
    QFETCH(bool, redone);
    const QStringList paged{"--width", "400", "--sides", "50", "--cols", "2", "--rows-per-sheet", "1"};

    QCOMPARE(runTool(paged).exitCode, 0);
    const QStringList sheets = QDir(out(QString())).entryList({QStringLiteral("Trip-2~*.jpg")}, QDir::Files,
                                                              QDir::Name);
    QCOMPARE(sheets.size(), 2);
    const QString first = sheets.at(1); // "Trip-2~x.jpg" sorts after "Trip-2~x-2.jpg"
    const QString second = sheets.at(0);
    QCOMPARE(first.chopped(4) + QStringLiteral("-2.jpg"), second);
    for (const QString &relative : {QStringLiteral("Trip-2"), QStringLiteral("Trip-2/t1.jpg"),
                                    QStringLiteral("Trip-2/t2.jpg"), QStringLiteral("Trip-2/t3.jpg")})
        QVERIFY(setModified(tree(relative), LongAgo));
    QVERIFY(setModified(out(QStringLiteral(".pictoloom-sheet-options")), LongAgo));
    for (const QFileInfo &entry : QDir(out(QString())).entryInfoList(QDir::Files))
        QVERIFY(setModified(entry.filePath(), LongAgo.addDays(1)));

    const QString secondName = second.chopped(4);
    if (change == QLatin1String("older")) {
        // A picture changed, and the next run was stopped after writing the first sheet.
        QVERIFY(setModified(tree(QStringLiteral("Trip-2/t3.jpg")), LongAgo.addDays(2)));
        QVERIFY(setModified(out(first), LongAgo.addDays(3)));
        QVERIFY(setModified(out(first.chopped(4) + QStringLiteral("_index.html")), LongAgo.addDays(3)));
    } else if (!change.isEmpty()) {
        QVERIFY(QFile::remove(out(secondName + change.section(QLatin1Char(' '), 1))));
    }
    const QDateTime before = QFileInfo(out(second)).lastModified();

    const ToolRun run = runTool(paged);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFileInfo::exists(out(secondName + QStringLiteral("_index.html"))));
    QCOMPARE(QFileInfo(out(second)).lastModified() != before, redone);
}

void TestEachFolder::errorsNameTheFolder_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("blocked"); // an output made a folder before the run
    QTest::addColumn<QStringList>("named");

    QTest::newRow("a layout without room")
        << QStringList{"--width", "100", "--sides", "45", "--cols", "25"} << ""
        << QStringList{".", "2024/June", "2024/May", "2024_June", "Trip-2"};
    QTest::newRow("a sheet that cannot be written") << QStringList() << "2024_May.jpg" << QStringList{"2024/May"};
    QTest::newRow("no pictures anywhere") << QStringList{"--extensions", ".png"} << "" << QStringList{"."};
}

// Among the errors of many folders, each says which folder it is about.
void TestEachFolder::errorsNameTheFolder()
{
    QFETCH(QStringList, options);
    QFETCH(QString, blocked);
    QFETCH(QStringList, named);
    if (!blocked.isEmpty())
        QVERIFY(QDir().mkpath(out(blocked)));

    const ToolRun run = runTool(options);
    QCOMPARE(run.exitCode, 1);
    const QString prefix = QStringLiteral("pictoloom-sheet: ") + QDir(tree(QString())).canonicalPath();
    QStringList folders;
    for (const QString &line : run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QVERIFY2(line.startsWith(prefix), qPrintable(line));
        const QString folder = line.mid(prefix.size()).section(QStringLiteral(": "), 0, 0);
        folders << (folder.isEmpty() ? QStringLiteral(".") : folder.mid(1));
    }
    QCOMPARE(folders, named);
}

// A share of the tree for one machine: one folder, no index.
void TestEachFolder::onlyOneFolder()
{
    const ToolRun run = runTool({QStringLiteral("--only"), QStringLiteral("2024/June/")});
    QCOMPARE(run.exitCode, 0);
    QStringList sheets = QDir(out(QString())).entryList({QStringLiteral("*.jpg")});
    QCOMPARE(sheets.size(), 1);
    QVERIFY(sheets.first().startsWith(QStringLiteral("2024_June~")));
    QVERIFY(!QFileInfo::exists(out(QStringLiteral("index.html"))));

    QCOMPARE(runTool({QStringLiteral("--only"), QString()}).exitCode, 0);
    QVERIFY(QFileInfo::exists(out(QStringLiteral("tree.jpg"))));
    // The run of the whole tree afterwards makes only what is missing, and the index.
    const QDateTime june = QFileInfo(out(sheets.first())).lastModified();
    QCOMPARE(runTool().exitCode, 0);
    QCOMPARE(QFileInfo(out(sheets.first())).lastModified(), june);
    QCOMPARE(indexLines(out(QStringLiteral("index.html"))).size(), 5);
}

// A folder's sheet is the one a run of that folder alone makes.
void TestEachFolder::sheetIsTheClassicRunsOfTheFolder()
{
    QCOMPARE(runTool().exitCode, 0);
    QCOMPARE(runSheetTool(m_folder.path(), {QStringLiteral("tree/2024/May"), QStringLiteral("-o"),
                                            QStringLiteral("out/classic.jpg")}).exitCode, 0);
    QCOMPARE(readAll(out(QStringLiteral("2024_May.jpg"))), readAll(out(QStringLiteral("classic.jpg"))));
    QCOMPARE(areaLinks(pageText(out(QStringLiteral("2024_May_index.html")))),
             areaLinks(pageText(out(QStringLiteral("classic_index.html")))));
}

QTEST_GUILESS_MAIN(TestEachFolder)
#include "tst_eachfolder.moc"

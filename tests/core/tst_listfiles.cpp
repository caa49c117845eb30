/*
 * Tests the folder scanner and its helpers: the extension rule, the walk order, link and FIFO
 * handling, the name codec and the scanner's lifetime. Most tests fill a temporary folder and
 * start a scanner through startScan. The scanner records each delivered entry, its end notice and
 * its own destruction in a shared ScanLog, and scan waits until the scanner has freed itself. The
 * scanner is never deleted by the tests, so its destroyed signal is the point after which a test
 * reads the log. Other tests call WalkFolder, the rule functions or the path codec directly,
 * without a scanner.
 */
#include "ListFiles/extensionrule.h"
#include "ListFiles/folderwalk.h"
#include "ListFiles/listfiles.h"
#include "error.h"
#include "nameorder.h"
#include "paths/localpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Shared through a shared_ptr by the test and the scanner's callbacks, so it stays valid whichever
// of them lets go last.
struct ScanLog
{
    // Entries in the order they were delivered.
    QStringList entries;
    // Set only by the end-notice callback; a scan whose receiver went away can free itself with
    // this still false.
    bool ended = false;
    // Set from the scanner's destroyed signal; tests wait on this flag rather than on ended,
    // because a scan may end without giving notice.
    bool destroyed = false;
};

// Creates an empty file, or fails the check with the path as its message; a write-only open
// truncates an existing file.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

void touchAll(const QString &folder, const QStringList &names)
{
    // mkpath also succeeds on an existing folder, so a test may add files to the root after
    // filling its sub-folders.
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : names)
        touch(folder + QLatin1Char('/') + name);
}

// Creates a symbolic link named link holding target exactly as given, so a relative target such as
// "." resolves against the link's own folder.
void makeLink(const QString &target, const QString &link)
{
    QVERIFY2(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData())
                 == 0,
             qPrintable(link));
}

// Starts a scanner that appends to log; the scanner must not be touched afterwards
// except through its destroyed signal.
std::shared_ptr<ScanLog> startScan(QObject *receiver, const QString &path,
                                   const QString &extensions, bool fullPath, bool subFolders)
{
    // Captured by both callbacks and by the destroyed handler below, so the log outlives the
    // scanner.
    auto log = std::make_shared<ScanLog>();
    // The entry callback is paired with receiver and appends each delivered entry; the scanner is
    // not deleted here, it frees itself when done.
    auto *scanner = new tListFiles(
        path, {receiver, [log](const QString &entry) { log->entries << entry; }}, extensions,
        fullPath, subFolders, [log] { log->ended = true; });
    // Safe: the scanner is freed on this thread, which has not processed events yet.
    QObject::connect(scanner, &QObject::destroyed, [log] { log->destroyed = true; });
    return log;
}

// A whole scan: waits for its end notice and for the scanner to free itself.
QStringList scan(const QString &path, const QString &extensions, bool fullPath = true,
                 bool subFolders = false)
{
    // Lives in this frame, so it must outlive the wait below.
    QObject receiver;
    const auto log = startScan(&receiver, path, extensions, fullPath, subFolders);
    // Waits up to 30 seconds while serving this thread's events, which delivery to the receiver
    // relies on; a marker string is returned instead of failing, so the caller's comparison prints
    // the reason.
    if (!QTest::qWaitFor([&] { return log->destroyed; }, 30000))
        return {QStringLiteral("<scan did not end>")};
    // Destroyed without an end notice means the scan was cut short, which no caller of scan
    // expects.
    if (!log->ended)
        return {QStringLiteral("<no end notice>")};
    return log->entries;
}

// Takes the list by value so callers can sort a temporary; used where delivery order is not under
// test.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Each slot with a _data twin runs once per row that the twin adds.
class TestListFiles : public QObject
{
    Q_OBJECT

private slots:
    void extensionMatches_data();
    void extensionMatches();
    void fileTest_data();
    void fileTest();
    void pathForms_data();
    void pathForms();
    void folderNamedLikeFile_data();
    void folderNamedLikeFile();
    void nameOrder_data();
    void nameOrder();
    void walkWithoutEventLoop_data();
    void walkWithoutEventLoop();
    void extensionRulesSideBySide_data();
    void extensionRulesSideBySide();
    void nothingToList_data();
    void nothingToList();
    void twoScansListTwice();
    void links_data();
    void links();
    void fifoIsListedNotOpened();
    void nonUtf8NameStillOpens();
    void nameCodecRoundTrips_data();
    void nameCodecRoundTrips();
    void refusedEntryEndsWalk();
    void stopAllWhileHandOverWaits();
    void receiverDestroyedMidScan();
    void noReceiverIsRefused();
};

// The rows pin the rule for a lower-cased name: its text from the last dot on must occur inside
// the list. So ".jp" and ".j" pass against ".jpg.jpeg", while ".peg" does not, because in the list
// it follows a j, not a dot. A lone dot, a name without a dot and a dot before the last slash give
// no extension. The list is matched as given: an upper-case list misses every lowered name, a bare
// star passes anything but a lone dot, and a star after a blank is no star.
void TestListFiles::extensionMatches_data()
{
    QTest::addColumn<QString>("lowerName");
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<bool>("passes");

    const QString jpegs = QStringLiteral(".jpg.jpeg");
    QTest::newRow("jpg") << "a.jpg" << jpegs << true;
    QTest::newRow("jpeg") << "b.jpeg" << jpegs << true;
    QTest::newRow("substring jp") << "f.jp" << jpegs << true;
    QTest::newRow("substring j") << "f.j" << jpegs << true;
    QTest::newRow("png") << "c.png" << jpegs << false;
    QTest::newRow("peg is not a substring at a dot") << "x.peg" << jpegs << false;
    QTest::newRow("no extension") << "e" << jpegs << false;
    QTest::newRow("last dot counts") << "a.jpg.png" << jpegs << false;
    QTest::newRow("dot only fails") << "x." << jpegs << false;
    QTest::newRow("capital list") << "a.jpg" << ".JPG" << false;
    QTest::newRow("star") << "c.png" << "*" << true;
    QTest::newRow("star, no extension") << "e" << "*" << true;
    QTest::newRow("star, dot only fails") << "x." << "*" << false;
    QTest::newRow("space before star") << "a.jpg" << " *" << false;
    QTest::newRow("mask list") << "a.jpg" << "*.bmp;*.jpg" << true;
    QTest::newRow("mask list, other type") << "a.txt" << "*.bmp;*.jpg" << false;
    QTest::newRow("dot before slash is no extension") << "dir.jpg/file" << jpegs << false;
}

void TestListFiles::extensionMatches()
{
    QFETCH(QString, lowerName);
    QFETCH(QString, extensions);
    QFETCH(bool, passes);
    // Called as a static function, so no scanner or thread is involved.
    QCOMPARE(tListFiles::ExtensionMatches(lowerName, extensions), passes);
}

// Expected names are given bare; fileTest prefixes each with the root folder, and the hidden
// .d.jpg appears in no row.
void TestListFiles::fileTest_data()
{
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("jpeg list keeps the case") << ".jpg.jpeg" << QStringList{"A.JPG", "b.jpeg", "f.jp"};
    QTest::newRow("star") << "*" << QStringList{"A.JPG", "b.jpeg", "c.png", "e", "f.jp"};
    QTest::newRow("capital list") << ".JPG" << QStringList{};
}

// Hidden (leading-dot) files are skipped; the others are tested lower-cased and
// listed as the file system spells them.
void TestListFiles::fileTest()
{
    QFETCH(QString, extensions);
    QFETCH(QStringList, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A.JPG passes the lower-case ".jpg.jpeg" list only because the name is lowered before the
    // test, yet its expected entry keeps the capitals.
    touchAll(root.path(), {"A.JPG", "b.jpeg", "c.png", ".d.jpg", "e", "f.jp"});

    QStringList full;
    for (const QString &name : std::as_const(expected))
        full << root.path() + QLatin1Char('/') + name;
    // Both sides are sorted because this test is about which names pass, not their order.
    QCOMPARE(sorted(scan(root.path(), extensions)), sorted(full));
}

// Crosses a trailing separator on the given folder with full and bare entry forms.
void TestListFiles::pathForms_data()
{
    QTest::addColumn<bool>("trailingSeparator");
    QTest::addColumn<bool>("fullPath");

    QTest::newRow("full, no separator") << false << true;
    QTest::newRow("full, separator") << true << true;
    QTest::newRow("bare, no separator") << false << false;
    QTest::newRow("bare, separator") << true << false;
}

void TestListFiles::pathForms()
{
    QFETCH(bool, trailingSeparator);
    QFETCH(bool, fullPath);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    touchAll(root.path(), {"a.jpg"});
    // A hidden folder: unlike a hidden file it is descended, so in.jpg must be listed.
    touchAll(root.path() + "/.hidden", {"in.jpg"});

    const QString given = root.path() + (trailingSeparator ? "/" : "");
    // With or without a trailing separator, full entries join folder and name with a single slash;
    // bare entries carry the file name alone, without its sub-folder.
    const QStringList expected = fullPath
        ? QStringList{root.path() + "/.hidden/in.jpg", root.path() + "/a.jpg"}
        : QStringList{"a.jpg", "in.jpg"};
    QCOMPARE(sorted(scan(given, ".jpg", fullPath, true)), sorted(expected));
}

// A folder named like a picture: when sub-folders are walked, only its content is listed;
// otherwise the folder itself is listed, passing the extension rule like a file.
void TestListFiles::folderNamedLikeFile_data()
{
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("descended") << true << QStringList{"x.jpg/inner.jpg"};
    QTest::newRow("listed like a file") << false << QStringList{"x.jpg"};
}

void TestListFiles::folderNamedLikeFile()
{
    QFETCH(bool, subFolders);
    QFETCH(QStringList, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    touchAll(root.path() + "/x.jpg", {"inner.jpg"});

    QStringList full;
    for (const QString &name : std::as_const(expected))
        full << root.path() + QLatin1Char('/') + name;
    // Unsorted, since each row expects exactly one entry.
    QCOMPARE(scan(root.path(), ".jpg", true, subFolders), full);
}

// The columns and rows come from the shared NameOrder helper: the names to create, whether to
// descend, and the native paths expected in order.
void TestListFiles::nameOrder_data()
{
    NameOrder::addColumns();
    NameOrder::addRows();
}

// Each folder is walked in name order, whatever order the file system lists it in.
void TestListFiles::nameOrder()
{
    QFETCH(QByteArrayList, created);
    QFETCH(bool, subFolders);
    QFETCH(QByteArrayList, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Creates the given byte names under the root; complete() is false when the file system
    // refused any of them.
    const NameOrder::Folder folder(root.path(), created);
    if (!folder.complete())
        QSKIP("this file system refuses some of the names");

    QByteArrayList listed;
    // Entries are compared as native bytes, the form in which the names were created.
    for (const QString &entry : scan(root.path(), ".jpg", true, subFolders))
        listed << LocalPath::toNative(entry);
    QByteArrayList paths;
    for (const QByteArray &name : std::as_const(expected))
        paths << folder.path(name);
    // Unsorted on purpose, because the order of the walk is what is tested.
    QCOMPARE(listed, paths);
}

// endAfter is the count of found names at which the callback asks to stop, and -1 never matches.
// The expected order shows folder a, which sorts before b.jpg, walked in full, with 1.jpg before
// 2.jpg although 2.jpg was created first, and c after b.jpg.
void TestListFiles::walkWithoutEventLoop_data()
{
    QTest::addColumn<int>("endAfter");
    QTest::addColumn<bool>("stopAtOnce");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("whole walk") << -1 << false << QStringList{"1.jpg", "2.jpg", "b.jpg", "3.jpg"};
    QTest::newRow("found ends it at the third") << 3 << false << QStringList{"1.jpg", "2.jpg", "b.jpg"};
    QTest::newRow("stop requested before the start") << -1 << true << QStringList{};
}

// The walk itself runs on the caller's thread with no event loop, as the
// command-line tool uses it; found can end it, and a stop keeps it out of folders.
void TestListFiles::walkWithoutEventLoop()
{
    QFETCH(int, endAfter);
    QFETCH(bool, stopAtOnce);
    QFETCH(QStringList, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    touchAll(root.path() + "/a", {"2.jpg", "1.jpg"});
    touchAll(root.path() + "/c", {"3.jpg"});
    touchAll(root.path(), {"b.jpg"});

    QStringList found;
    // The rows expect bare names from inside a and c, so the rule given here lists names without
    // their folders and walks sub-folders.
    WalkFolder(
        LocalPath::toNative(root.path()), {".jpg", false, true},
        [&](const QString &name) {
            found << name;
            // Returning false ends the walk; with endAfter 3 that happens on b.jpg, so 3.jpg in c
            // is never reached.
            return found.size() != endAfter;
        },
        [stopAtOnce] { return stopAtOnce; });
    // A stop request that is true from the start leaves even the top folder's b.jpg unlisted.
    QCOMPARE(found, expected);
}

// scanned is what a folder scan lets in once the star is expanded; fromClipboard is what the
// clipboard rule lets in for the full lower-cased path and the list as typed. The two agree except
// on a name ending in a lone dot, which only the clipboard accepts. The expanded star admits only
// some types: a.png passes, while a.txt and a name without an extension do not.
void TestListFiles::extensionRulesSideBySide_data()
{
    QTest::addColumn<QString>("lowerName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("scanned");
    QTest::addColumn<bool>("fromClipboard");

    const QString jpegs = QStringLiteral(".jpg.jpeg");
    QTest::newRow("listed") << "/p/a.jpg" << jpegs << true << true;
    QTest::newRow("substring") << "/p/a.jp" << jpegs << true << true;
    QTest::newRow("not listed") << "/p/a.png" << jpegs << false << false;
    QTest::newRow("capital list") << "/p/a.jpg" << ".JPG" << false << false;
    QTest::newRow("a dot alone: only the clipboard") << "/p/x." << jpegs << false << true;
    QTest::newRow("star: a readable type") << "/p/a.png" << "*" << true << true;
    QTest::newRow("star: an unreadable type") << "/p/a.txt" << "*" << false << false;
    QTest::newRow("star: no extension") << "/p/e" << "*" << false << false;
    QTest::newRow("blank before star: as typed") << "/p/a.jpg" << " *" << false << false;
}

// What the typed extension list lets in from a folder (after the star is
// expanded, as the window and the command-line tool do) and from the clipboard.
void TestListFiles::extensionRulesSideBySide()
{
    QFETCH(QString, lowerName);
    QFETCH(QString, typed);
    QFETCH(bool, scanned);
    QFETCH(bool, fromClipboard);

    // section(-1) keeps the text after the last slash, so the scan rule sees only the file name,
    // e.g. "a.jpg" from "/p/a.jpg".
    QCOMPARE(ScanAccepts(lowerName.section(QLatin1Char('/'), -1), ExpandStar(typed)), scanned);
    // The clipboard rule gets the whole path and the unexpanded list.
    QCOMPARE(ClipboardAccepts(lowerName, typed), fromClipboard);
}

// Four cases with nothing to list: an empty folder, a missing one, a file given as the folder, and
// an empty path.
void TestListFiles::nothingToList_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::newRow("empty folder") << "empty";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("a file, not a folder") << "file.jpg";
    QTest::newRow("empty path") << "";
}

// The end notice comes however little the scan finds.
void TestListFiles::nothingToList()
{
    QFETCH(QString, relativePath);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir("empty"));
    touch(root.path() + "/file.jpg");

    // The empty row passes a null string instead of a path under the root.
    const QString path = relativePath.isEmpty() ? QString() : root.path() + "/" + relativePath;
    // An empty list proves both that nothing was delivered and that the end notice came, since
    // scan returns a marker entry otherwise; the star and sub-folders make the scan as broad as
    // the options allow.
    QCOMPARE(scan(path, "*", true, true), QStringList{});
}

void TestListFiles::twoScansListTwice()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QStringList names;
    for (int i = 0; i < 50; ++i)
        names << QStringLiteral("p%1.jpg").arg(i);
    touchAll(root.path(), names);

    // Both scanners share one receiver and run at once; each must still deliver all 50 names, none
    // lost to or taken by the other.
    QObject receiver;
    const auto first = startScan(&receiver, root.path(), ".jpg", false, false);
    const auto second = startScan(&receiver, root.path(), ".jpg", false, false);
    // Waits for both scanners to free themselves before either log is read.
    QVERIFY(QTest::qWaitFor([&] { return first->destroyed && second->destroyed; }, 30000));
    QVERIFY(first->ended && second->ended);
    QCOMPARE(sorted(first->entries), sorted(names));
    QCOMPARE(sorted(second->entries), sorted(names));
}

// Only the sub-folder row adds sub/b.jpg and tolinked/c.jpg; the links that lead back into the
// root and the dangling folder link add nothing in either row.
void TestListFiles::links_data()
{
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("sub-folders") << true
                                 << QStringList{"a.jpg", "gone.jpg", "linked.jpg", "sub/b.jpg", "tolinked/c.jpg"};
    QTest::newRow("one folder") << false << QStringList{"a.jpg", "gone.jpg", "linked.jpg"};
}

// Links to files and folders are followed, links back up the walk are not
// walked again, and a link to nothing is listed, so that reading it names the
// reason instead of the file vanishing unseen.
void TestListFiles::links()
{
    QFETCH(bool, subFolders);
    QFETCH(QStringList, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString r = root.path();
    touchAll(r, {"a.jpg"});
    touchAll(r + "/sub", {"b.jpg"});
    touchAll(outside.path(), {"c.jpg"});
    // Leads from inside sub back to the root; following it would walk the root again and again.
    makeLink(r, r + "/sub/up");
    // A relative target resolved against the root itself, so self is a second way back into the
    // root.
    makeLink(".", r + "/self");
    // Dangling, because its target does not exist, yet gone.jpg is expected in the list.
    makeLink(r + "/missing.jpg", r + "/gone.jpg");
    makeLink(r + "/a.jpg", r + "/linked.jpg");
    makeLink(outside.path(), r + "/tolinked");
    // A dangling link whose name has no picture extension, so the extension rule never lets it
    // into the list.
    makeLink(r + "/missing", r + "/gonefolder");

    QStringList full;
    for (const QString &name : std::as_const(expected))
        full << r + QLatin1Char('/') + name;
    // Compared unsorted: a sub-folder's entries come where its name sorts, as sub/b.jpg comes
    // between linked.jpg and tolinked/c.jpg.
    QCOMPARE(scan(r, ".jpg", true, subFolders), full);
}

// Listing a FIFO must not open it: opening one without a writer would block the walk.
void TestListFiles::fifoIsListedNotOpened()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString fifo = root.path() + "/pipe.jpg";
    // A named pipe with owner read and write only, given a picture extension so that the rule
    // passes it.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);

    // Listed as a plain entry with sub-folders on; if the walk blocked on it, scan would time out
    // and return its marker instead.
    QCOMPARE(scan(root.path(), ".jpg", true, true), QStringList{fifo});
}

void TestListFiles::nonUtf8NameStillOpens()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Built as raw bytes, so the name reaches the file system exactly as written, without going
    // through QString.
    const QByteArray rawPath = QFile::encodeName(root.path()) + "/caf\xe9.jpg";
    // O_EXCL makes creation fail instead of reusing an existing file; any refusal here skips the
    // test.
    const int fd = ::open(rawPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        QSKIP("this file system refuses names that are not UTF-8");
    // QTemporaryDir cannot remove a name it cannot spell.
    const auto removeFile = qScopeGuard([&] { ::unlink(rawPath.constData()); });
    // One known byte, read back below to prove that the listed name opens the same file.
    QCOMPARE(::write(fd, "x", 1), ssize_t(1));
    ::close(fd);

    const QStringList entries = scan(root.path(), ".jpg");
    QCOMPARE(entries.size(), 1);
    // Turning the listed entry back into native bytes must give the exact raw path, or the open
    // below would name another file.
    const QByteArray back = LocalPath::toNative(entries.first());
    QCOMPARE(back, rawPath);
    const int reopened = ::open(back.constData(), O_RDONLY);
    QVERIFY(reopened >= 0);
    char byte = 0;
    QCOMPARE(::read(reopened, &byte, 1), ssize_t(1));
    ::close(reopened);
    QCOMPARE(byte, 'x');
}

// shown is the expected decoded text, or a null string where the rows leave the decoded text open;
// every row must still encode back to its original bytes.
void TestListFiles::nameCodecRoundTrips_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ascii") << QByteArray("/tmp/a.jpg") << QString("/tmp/a.jpg");
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9.jpg") << QString::fromUtf8("caf\xc3\xa9.jpg");
    QTest::newRow("outside the BMP") << QByteArray("\xf0\x9f\x93\xb7.jpg")
                                     << QString::fromUtf8("\xf0\x9f\x93\xb7.jpg");
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.jpg") << QString();
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf" "b") << QString();
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80") << QString();
    QTest::newRow("cut-off sequence") << QByteArray("x\xe2\x82") << QString();
    QTest::newRow("valid then stray") << QByteArray("\xf0\x9f\x93\xb7\xff") << QString();
}

void TestListFiles::nameCodecRoundTrips()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);

    const QString text = LocalPath::fromNative(bytes);
    // isNull, not isEmpty: only rows given QString() skip the text check.
    if (!shown.isNull())
        QCOMPARE(text, shown);
    // Checked for every row, including byte runs that are not valid UTF-8, so decoding may neither
    // drop nor replace a byte.
    QCOMPARE(LocalPath::toNative(text), bytes);
}

// A list that refuses an entry ends the walk; what it took stays, the end notice runs.
void TestListFiles::refusedEntryEndsWalk()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    touchAll(root.path(), {"1.jpg", "2.jpg", "3.jpg", "4.jpg"});

    QObject receiver;
    auto log = std::make_shared<ScanLog>();
    // Counts deliveries, including the one that throws; the callback captures it by reference and
    // the test reads it only after the scanner is gone.
    int calls = 0;
    auto *scanner = new tListFiles(
        root.path(),
        {&receiver,
         [&](const QString &entry) {
             // The second delivery throws, so that entry is refused and never logged.
             if (++calls == 2)
                 throw PictoloomError("full");
             log->entries << entry;
         }},
        ".jpg", true, false, [log] { log->ended = true; });
    QObject::connect(scanner, &QObject::destroyed, [log] { log->destroyed = true; });

    QVERIFY(QTest::qWaitFor([&] { return log->destroyed; }, 30000));
    QVERIFY(log->ended);
    // Exactly two calls: after the refusal no further entry is delivered, so two of the four files
    // are never offered.
    QCOMPARE(calls, 2);
    QCOMPARE(log->entries.size(), 1);
}

// Closing the window: the worker is blocked in a hand-over that this thread has
// not served yet. Stopping and waiting while serving events must not deadlock.
void TestListFiles::stopAllWhileHandOverWaits()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QStringList names;
    // Many files with sub-folders on, so the worker is still busy when the stop comes.
    for (int i = 0; i < 200; ++i)
        names << QStringLiteral("p%1.jpg").arg(i);
    touchAll(root.path(), names);

    QObject receiver;
    const auto log = startScan(&receiver, root.path(), ".jpg", true, true);
    // Checked right after starting, before any event is served, so the scanner cannot have
    // finished yet.
    QVERIFY(tListFiles::AnyRunning());
    tListFiles::StopAll();
    // The callback serves events while waiting, which lets the worker's pending hand-over
    // complete; see the comment above this test.
    tListFiles::WaitAll([] { QCoreApplication::processEvents(); });
    QVERIFY(!tListFiles::AnyRunning());
    // No hand-over was served before the stop, and none is after it.
    QCOMPARE(log->entries, QStringList{});
    // The scanner frees itself only after the wait, and still gives its end notice after a stop.
    QVERIFY(QTest::qWaitFor([&] { return log->destroyed; }, 30000));
    QVERIFY(log->ended);
}

// The list's owner goes away during a scan: the worker must not hang or touch it.
void TestListFiles::receiverDestroyedMidScan()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    touchAll(root.path(), {"1.jpg", "2.jpg", "3.jpg", "4.jpg"});

    // On the heap so that the entry callback can delete it during the scan.
    auto *receiver = new QObject;
    auto log = std::make_shared<ScanLog>();
    int calls = 0;
    auto *scanner = new tListFiles(
        root.path(),
        {receiver,
         [&](const QString &) {
             ++calls;
             // Deletes the receiver from inside the first delivery.
             delete receiver;
         }},
        ".jpg", true, false, [log] { log->ended = true; });
    QObject::connect(scanner, &QObject::destroyed, [log] { log->destroyed = true; });

    QVERIFY(QTest::qWaitFor([&] { return log->destroyed; }, 30000));
    // One call only: no entry is delivered once the receiver is gone.
    QCOMPARE(calls, 1);
    // The end notice is dropped as well, yet the scanner still frees itself, which is why the wait
    // above is on destroyed rather than ended.
    QVERIFY(!log->ended);
}

void TestListFiles::noReceiverIsRefused()
{
    // Constructing with a null receiver throws before any work starts.
    QVERIFY_THROWS_EXCEPTION(
        PictoloomError, new tListFiles("/tmp", {nullptr, [](const QString &) {}}, "*", true, false));
    // The refused scanner leaves nothing running.
    QVERIFY(!tListFiles::AnyRunning());
}

QTEST_GUILESS_MAIN(TestListFiles)
#include "tst_listfiles.moc"

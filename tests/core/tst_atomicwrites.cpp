// How the program replaces its files (sheet, copies, map page, settings). On a
// read-only or a full file system the write fails with the system's reason, the
// file that was there keeps its bytes and no temporary file is left behind.
#include "compose/maprec.h"
#include "error.h"
#include "mappage/mappage.h"
#include "paths/atomicfile.h"
#include "paths/localpath.h"
#include "paths/writertemporaries.h"
#include "picture/jpegcodec.h"
#include "restrictedfolder.h"
#include "settings/inifile.h"
#include "testfiles.h"
#include "thumbnail/thumbnail.h"

#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool exists(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

qint64 sizeOf(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 ? info.st_size : -1;
}

// A writer in a child process, caught while its temporary file is beside its
// target: ended by signal (SIGKILL, as a crash or kill -9 would) or stopped
// (SIGSTOP), in which case it is still running, and is ended by the destructor.
class CaughtWriter
{
public:
    CaughtWriter(const QByteArray &folder, const QByteArray &name, int signal)
    {
        const QByteArray target = folder + '/' + name;
        const QList<QByteArray> before = entriesOf(folder);
        // The pause between two writes is short, so a few tries always catch one.
        for (int attempt = 0; attempt < 50 && temporary.isEmpty(); ++attempt) {
            m_pid = startWriter(LocalPath::fromNative(target));
            // Once it holds bytes, the temporary is past its making.
            QByteArray found;
            for (int poll = 0; poll < 20000 && found.isEmpty(); ++poll) {
                for (const QByteArray &entry : entriesOf(folder)) {
                    if (!before.contains(entry) && folder + '/' + entry != target && sizeOf(folder + '/' + entry) > 0)
                        found = entry;
                }
            }
            ::kill(m_pid, signal);
            int status = 0;
            ::waitpid(m_pid, &status, WUNTRACED);
            if (!found.isEmpty() && exists(folder + '/' + found))
                temporary = folder + '/' + found;
            else
                end();
        }
        if (signal == SIGKILL)
            m_pid = 0;
    }
    ~CaughtWriter() { end(); }
    CaughtWriter(const CaughtWriter &) = delete;
    CaughtWriter &operator=(const CaughtWriter &) = delete;

    QByteArray temporary; // empty when no writer could be caught

private:
    // Replaces the file with 8 MB again and again until it is ended.
    static pid_t startWriter(const QString &target)
    {
        const QByteArray bytes(8 << 20, 'x');
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (;;) {
                try {
                    WriteFileAtomically(target, bytes);
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        return pid;
    }

    void end()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

    pid_t m_pid = 0;
};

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
    void plantedLinkIsReplaced();
    void staleTemporaryGoesWithTheNextWrite_data();
    void staleTemporaryGoesWithTheNextWrite();
    void unlockedTemporary_data();
    void unlockedTemporary();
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

// A fixed name in a folder every user shares: a link someone planted there is
// replaced by a file of the writer's own, never written through.
void TestAtomicWrites::plantedLinkIsReplaced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString victim = dir.filePath(QStringLiteral("victim"));
    const QString name = dir.filePath(QStringLiteral("viewer.bmp"));
    QVERIFY(writeNative(victim, "old"));
    QVERIFY(QFile::link(victim, name));

    WriteFileAtomically(name, "new", LinkPolicy::Replace);

    QVERIFY(!QFileInfo(name).isSymLink());
    QCOMPARE(readNative(name), QByteArray("new"));
    QCOMPARE(readNative(victim), QByteArray("old"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(S_IRUSR | S_IWUSR));
    QCOMPARE(entriesOf(QFile::encodeName(dir.path())), (QList<QByteArray>{"victim", "viewer.bmp"}));
}

void TestAtomicWrites::staleTemporaryGoesWithTheNextWrite_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("writersFile"); // what the caught writer was writing
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("kept");

    // Names at the limit of 255 bytes, alike in their first 250.
    const QByteArray longName = QByteArray(251, 'a') + ".jpg";
    const QByteArray otherLongName = QByteArray(251, 'a') + ".jpe";
    const QByteArray oddName("Sh\xe9\xff" "et.jpg");

    QTest::newRow("killed writer of the same file") << QByteArray("Sheet.jpg") << QByteArray("Sheet.jpg") << SIGKILL << false;
    QTest::newRow("killed writer, a name that is not UTF-8") << oddName << oddName << SIGKILL << false;
    QTest::newRow("killed writer, a name at the length limit") << longName << longName << SIGKILL << false;
    QTest::newRow("running writer of the same file") << QByteArray("Sheet.jpg") << QByteArray("Sheet.jpg") << SIGSTOP << true;
    QTest::newRow("running writer, a name at the length limit") << longName << longName << SIGSTOP << true;
    QTest::newRow("killed writer of another file") << QByteArray("Sheet.jpg") << QByteArray("Sheet.jp") << SIGKILL << true;
    QTest::newRow("killed writer of a file named alike") << longName << otherLongName << SIGKILL << true;
}

// A write that was killed leaves its temporary file; the next write of the same
// file removes it, but never the temporary of a writer still at work, nor that
// of another file.
void TestAtomicWrites::staleTemporaryGoesWithTheNextWrite()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, writersFile);
    QFETCH(int, signal);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString targetPath = LocalPath::fromNative(folder + '/' + target);
    // QTemporaryDir cannot remove a name that is not UTF-8.
    const auto removeEntries = qScopeGuard([&folder] {
        for (const QByteArray &entry : entriesOf(folder))
            ::unlink((folder + '/' + entry).constData());
    });

    const CaughtWriter writer(folder, writersFile, signal);
    QVERIFY2(!writer.temporary.isEmpty(), "no writer was caught at work");

    WriteFileAtomically(targetPath, "new");

    QCOMPARE(readNative(targetPath), QByteArray("new"));
    QCOMPARE(exists(writer.temporary), kept);
    QList<QByteArray> expected{target, writersFile};
    if (kept)
        expected += writer.temporary.mid(folder.size() + 1);
    for (const QByteArray &entry : entriesOf(folder))
        QVERIFY2(expected.contains(entry), entry.constData());
}

void TestAtomicWrites::unlockedTemporary_data()
{
    QTest::addColumn<QByteArray>("owner"); // the file it is named after
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("age"); // seconds
    QTest::addColumn<bool>("kept");

    QTest::newRow("with bytes") << QByteArray("Sheet.jpg") << QByteArray("half a sheet") << false << 0 << false;
    QTest::newRow("empty, a minute old") << QByteArray("Sheet.jpg") << QByteArray() << false << 60 << false;
    // Its writer may have made it and not locked it yet.
    QTest::newRow("empty, just made") << QByteArray("Sheet.jpg") << QByteArray() << false << 0 << true;
    QTest::newRow("a folder") << QByteArray("Sheet.jpg") << QByteArray() << true << 60 << true;
    QTest::newRow("another file's") << QByteArray("Sheet.jpeg") << QByteArray("half a sheet") << false << 60 << true;
}

// A temporary file that no writer holds, left beside the file written next.
void TestAtomicWrites::unlockedTemporary()
{
    QFETCH(QByteArray, owner);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFETCH(int, age);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray left = QFile::encodeName(dir.path()) + '/' + WriterTemporaries::prefixFor(owner) + "Ab12Cd";
    if (folder)
        QVERIFY(::mkdir(left.constData(), 0755) == 0);
    else
        QVERIFY(writeNative(LocalPath::fromNative(left), bytes));
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - age, 0}};
    QVERIFY(::utimensat(AT_FDCWD, left.constData(), times, 0) == 0);

    WriteFileAtomically(dir.filePath(QStringLiteral("Sheet.jpg")), "new");

    QCOMPARE(exists(left), kept);
    QCOMPARE(readNative(dir.filePath(QStringLiteral("Sheet.jpg"))), QByteArray("new"));
}

QTEST_GUILESS_MAIN(TestAtomicWrites)
#include "tst_atomicwrites.moc"

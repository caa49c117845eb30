/*
 * Tests IniFile, the settings reader and writer, against real files in a temporary folder. Each
 * test writes raw bytes to a path, opens an IniFile on it, then checks both the values returned
 * and the exact bytes left on disk. Data-driven cases pair a _data function that adds rows with a
 * test that takes them through QFETCH, and init runs before every row so each one starts without a
 * file. The cases cover creating a missing file, refusing folders, FIFOs and oversized files,
 * parsing values in several encodings, and editing lines in place, either at once or held until
 * commit.
 */
#include "error.h"
#include "settings/inifile.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts exact bytes at the path so a test controls every byte IniFile will see.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate matters because one path is reused across rows: a shorter file must not keep the
    // tail of the previous row's longer one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// One object serves every test function, so the temporary folder is shared and only the file
// inside it is reset between rows.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. Removing the file gives every case a
    // missing file to start from, whatever the previous case left behind.
    void init() { QVERIFY(m_dir.isValid()); m_path = m_dir.filePath(QStringLiteral("x.dat")); QFile::remove(m_path); }

    void missingFileIsCreatedWithTheMarkOnly();
    void fileThatCannotBeCreated();
    void somethingElseAtThePath_data();
    void somethingElseAtThePath();
    void oversizedFileIsLeftAlone_data();
    void oversizedFileIsLeftAlone();
    void readString_data();
    void readString();
    void readStringIsLimited();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void writeString_data();
    void writeString();
    void writingTheStoredValueLeavesTheFileAlone();
    void writesAtCommitReachTheDiskTogether();
    void failedWriteKeepsTheFile();

private:
    // Created once with the test object and deleted with it, together with everything written
    // inside.
    QTemporaryDir m_dir;
    // The same "x.dat" path in the temporary folder for every test that does not need a special
    // path.
    QString m_path;
};

void TestIniFile::missingFileIsCreatedWithTheMarkOnly()
{
    // Constructing the object alone creates the missing file, before any read or write.
    const IniFile ini(m_path);
    QCOMPARE(readAll(m_path), QByteArray("\xFF\xFE", 2));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
             QStringLiteral("d"));
    // Still two bytes after the read, so a read of a missing key adds nothing to the file.
    QCOMPARE(readAll(m_path).size(), 2);
}

void TestIniFile::fileThatCannotBeCreated()
{
    // The parent folder "missing" is never made, so creating the file has to fail.
    const QString path = m_dir.filePath(QStringLiteral("missing/x.dat"));
    try {
        IniFile ini(path);
        QFAIL("no error raised");
    } catch (const PictoloomError &e) {
        const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(path);
        QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
        // Requires text after the prefix, so the message carries a reason and not just the path.
        QVERIFY(e.message().size() > prefix.size());
    }
}

void TestIniFile::somethingElseAtThePath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder" << "Is a directory";
    // A link to a folder gets the same reason as the folder itself, so the check looks through the
    // link to its target.
    QTest::newRow("link to a folder") << "link" << "Is a directory";
    QTest::newRow("FIFO") << "fifo" << "Not a regular file";
}

// Neither read nor written: a FIFO would hold up the reader until something
// writes into it, a folder would be taken for an empty file.
void TestIniFile::somethingElseAtThePath()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = m_dir.filePath(kind + QStringLiteral(".dat"));
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(folder, path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // In the folder case the constructor is handed the folder path itself, and kind + ".dat" is
    // never created. The other kinds use the .dat path that was just made into a link or a FIFO.
    const QString expected = QStringLiteral("Cannot create file \"%1\". %2")
                                 .arg(kind == QLatin1String("folder") ? folder : path, reason);
    try {
        IniFile ini(kind == QLatin1String("folder") ? folder : path);
        QFAIL("no error raised");
    } catch (const PictoloomError &e) {
        QCOMPARE(e.message(), expected);
    }
}

void TestIniFile::oversizedFileIsLeftAlone_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // The two rows sit on the boundary. A file of exactly MaxFileSize bytes is used normally, and
    // one more byte turns it away.
    QTest::newRow("at the limit") << IniFile::MaxFileSize << true;
    QTest::newRow("one byte more") << IniFile::MaxFileSize + 1 << false;
}

// Read, a file of many megabytes took half a minute per key; rewritten, it took
// as long again per key at close.
void TestIniFile::oversizedFileIsLeftAlone()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    // These lines are 11 bytes long and end in ';', so the 'x' padding that follows falls on that
    // last line, and the whole file is exactly size bytes.
    QByteArray bytes("[S]\r\nK=v\r\n;");
    bytes += QByteArray(size - bytes.size(), 'x');
    writeAll(m_path, bytes);

    IniFile ini(m_path);
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("default")),
             read ? QStringLiteral("v") : QStringLiteral("default"));
    try {
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("w"));
        QVERIFY(read);
        // Byte 7 is the 'v' after "[S]\r\nK=" (indices 0 to 6). The expected file is the same
        // bytes with only that one byte changed, so the rewrite touches nothing else.
        bytes[7] = 'w';
    } catch (const PictoloomError &e) {
        QVERIFY(!read);
        QCOMPARE(e.message(), QStringLiteral("Unable to write to %1").arg(m_path));
    }
    QCOMPARE(readAll(m_path), bytes);
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString S = QStringLiteral("S");
    const QString K = QStringLiteral("K");
    QTest::newRow("plain") << QByteArray("[S]\r\nK=v\r\n") << S << K << "v";
    QTest::newRow("names ignore case") << QByteArray("[pictoloom_SETTINGS]\r\nwidth=5\r\n")
                                       << "Pictoloom_Settings" << "Width" << "5";
    QTest::newRow("blanks around names and =") << QByteArray(" [ S ] \r\n Quality = 5 \r\n")
                                               << S << "Quality" << "5";
    QTest::newRow("blanks and tabs trimmed") << QByteArray("[S]\r\nK=\t v w \t\r\n") << S << K << "v w";
    QTest::newRow("double quotes removed") << QByteArray("[S]\r\nK=\" a \"\r\n") << S << K << " a ";
    QTest::newRow("single quotes removed") << QByteArray("[S]\r\nK='a'\r\n") << S << K << "a";
    // Only the outer pair of quotes is removed, so ""a"" reads back as "a" with its quotes.
    QTest::newRow("one pair only") << QByteArray("[S]\r\nK=\"\"a\"\"\r\n") << S << K << "\"a\"";
    QTest::newRow("unmatched quotes kept") << QByteArray("[S]\r\nK=\"a'\r\n") << S << K << "\"a'";
    QTest::newRow("lone quote kept") << QByteArray("[S]\r\nK=\"\r\n") << S << K << "\"";
    QTest::newRow("empty value") << QByteArray("[S]\r\nK=\r\n") << S << K << "";
    QTest::newRow("missing key") << QByteArray("[S]\r\nA=1\r\n") << S << K << "default";
    QTest::newRow("missing section") << QByteArray("[T]\r\nK=1\r\n") << S << K << "default";
    // A key above the first header belongs to no section, so it is not found under S.
    QTest::newRow("key before any section") << QByteArray("K=1\r\n[S]\r\n") << S << K << "default";
    // Keys compare without case, so "k" duplicates "K", and the first one wins.
    QTest::newRow("first duplicate key") << QByteArray("[S]\r\nK=1\r\nk=2\r\n") << S << K << "1";
    // "[s]" matches S, but the search stops in the first matching section, so the K under the
    // second header is never seen.
    QTest::newRow("second duplicate section unseen")
        << QByteArray("[S]\r\nA=1\r\n[s]\r\nK=2\r\n") << S << K << "default";
    QTest::newRow("value holding =") << QByteArray("[S]\r\nK=a=b\r\n") << S << K << "a=b";
    QTest::newRow("LF line ends") << QByteArray("[S]\nK=v\n") << S << K << "v";
    QTest::newRow("no final line end") << QByteArray("[S]\r\nK=v") << S << K << "v";
    QTest::newRow("UTF-8") << QByteArray("[S]\r\nK=Gr\xC3\xBC\xC3\x9F" "e\r\n") << S << K
                           << QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e");
    // The bytes here are not valid UTF-8, and the expected text shows the file being read as
    // Windows-1252.
    QTest::newRow("Windows-1252") << QByteArray("[S]\r\nK=Gr\xFC\xDF" "e \x80\r\n") << S << K
                                  << QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
    QTest::newRow("UTF-8 mark of an editor") << QByteArray("\xEF\xBB\xBF[S]\r\nK=v\r\n") << S << K << "v";
    QTest::newRow("UTF-16") << wide(QString::fromUtf8("[S]\r\nK=\xD0\x96\r\n")) << S << K
                            << QString::fromUtf8("\xD0\x96");
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeAll(m_path, file);
    const IniFile ini(m_path);
    QCOMPARE(ini.readString(section, key, QStringLiteral("default")), expected);
    // Reading must leave the file exactly as written, whatever its encoding.
    QCOMPARE(readAll(m_path), file);
}

void TestIniFile::readStringIsLimited()
{
    // 3000 characters of 'x', well past the 2047 that a read returns.
    const QString value(3000, QLatin1Char('x'));
    writeAll(m_path, wide(QStringLiteral("[S]\r\nK=") + value + QStringLiteral("\r\n")));
    const IniFile ini(m_path);
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QString()), value.left(2047));
    // The cap also applies to the default: a missing key with a 3000-character default still gives
    // back 2047 characters.
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("missing"), value).size(), 2047);
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << QByteArray("1500") << 1500;
    QTest::newRow("negative") << QByteArray("-16777208") << -16777208;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("blanks") << QByteArray("  42 ") << 42;
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31;
    QTest::newRow("0x hex") << QByteArray("0x400") << 1024;
    QTest::newRow("0X hex") << QByteArray("0Xff") << 255;
    // Hex is taken as 32 bits, so $FFFFFFFF is read as all bits set, which is -1 as an int.
    QTest::newRow("hex wraps to 32 bits") << QByteArray("$FFFFFFFF") << -1;
    // Written as -2147483647 - 1 because 2147483648 does not fit in an int, so negating that
    // literal would not give an int constant.
    QTest::newRow("smallest int") << QByteArray("-2147483648") << int(-2147483647 - 1);
    // One past the int maximum is rejected outright and gives the default -99, not a wrapped
    // value.
    QTest::newRow("too large") << QByteArray("2147483648") << -99;
    QTest::newRow("letters") << QByteArray("abc") << -99;
    QTest::newRow("trailing letters") << QByteArray("12abc") << -99;
    QTest::newRow("prefix alone") << QByteArray("$") << -99;
    // Hex digits are accepted only after a "$", "0x" or "0X" prefix.
    QTest::newRow("hex digits without prefix") << QByteArray("1F") << -99;
    QTest::newRow("empty") << QByteArray("") << -99;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    writeAll(m_path, "[S]\r\nK=" + stored + "\r\n");
    QCOMPARE(IniFile(m_path).readInteger(QStringLiteral("S"), QStringLiteral("K"), -99), expected);
}

void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    // Any nonzero integer counts as true, not just 1.
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    // A value that is not an integer leaves the default in place, whichever default is given.
    QTest::newRow("yes keeps default true") << QByteArray("yes") << true << true;
    QTest::newRow("yes keeps default false") << QByteArray("yes") << false << false;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    writeAll(m_path, "[S]\r\nK=" + stored + "\r\n");
    QCOMPARE(IniFile(m_path).readBool(QStringLiteral("S"), QStringLiteral("K"), defaultValue), expected);
}

void TestIniFile::writeString_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QString S = QStringLiteral("S");
    const QString K = QStringLiteral("K");
    // A file holding only the mark gets its first section header directly after the mark, and the
    // whole text is written in the wide form.
    QTest::newRow("first key of a new file: header right after the mark")
        << QByteArray("\xFF\xFE", 2) << S << K << "v" << wide("[S]\r\nK=v\r\n");
    // A new key goes straight after the last key of its section, ahead of the blank line that
    // separates it from [T].
    QTest::newRow("UTF-16 new key after the last key of its section")
        << wide("[S]\r\nA=1\r\n\r\n[T]\r\nX=1\r\n") << S << K << "v"
        << wide("[S]\r\nA=1\r\nK=v\r\n\r\n[T]\r\nX=1\r\n");
    QTest::newRow("UTF-16 new section at the end, no blank line")
        << wide("[T]\r\nX=1\r\n") << S << K << QString::fromUtf8("\xD0\x96")
        << wide(QString::fromUtf8("[T]\r\nX=1\r\n[S]\r\nK=\xD0\x96\r\n"));
    // The unterminated last line gets a CRLF first, so the new header starts on a line of its own.
    QTest::newRow("new section after an unterminated last line")
        << QByteArray("[T]\r\nX=1") << S << K << "v" << QByteArray("[T]\r\nX=1\r\n[S]\r\nK=v\r\n");
    QTest::newRow("new key into a section without keys")
        << QByteArray("[S]\r\n[T]\r\n") << S << K << "v" << QByteArray("[S]\r\nK=v\r\n[T]\r\n");
    // The rewritten line keeps the key's stored spelling and the stored section header, and drops
    // the blanks around the name and the "=".
    QTest::newRow("stored spelling kept")
        << QByteArray("[s]\r\n qUALITY = 5 \r\n") << S << "Quality" << "7"
        << QByteArray("[s]\r\nqUALITY=7\r\n");
    QTest::newRow("blanks around the value trimmed")
        << QByteArray("[S]\r\n") << S << K << "  a b  " << QByteArray("[S]\r\nK=a b\r\n");
    QTest::newRow("empty value") << QByteArray("[S]\r\nK=1\r\n") << S << K << ""
                                 << QByteArray("[S]\r\nK=\r\n");
    QTest::newRow("first duplicate key rewritten")
        << QByteArray("[S]\r\nK=1\r\nK=2\r\n") << S << K << "3" << QByteArray("[S]\r\nK=3\r\nK=2\r\n");
    QTest::newRow("first duplicate section written")
        << QByteArray("[S]\r\nA=1\r\n[S]\r\nK=2\r\n") << S << K << "3"
        << QByteArray("[S]\r\nA=1\r\nK=3\r\n[S]\r\nK=2\r\n");
    // Only the K line inside S changes. The comment, the odd line, the mixed line ends and the K
    // under [T] all stay byte for byte.
    QTest::newRow("other lines untouched")
        << QByteArray("; note\r\n[S]\r\nA = 1\n  odd line\r\nK=1\r\n\r\n[T] \r\nK=1\n")
        << S << K << "2"
        << QByteArray("; note\r\n[S]\r\nA = 1\n  odd line\r\nK=2\r\n\r\n[T] \r\nK=1\n");
    QTest::newRow("LF line end kept on a rewritten line")
        << QByteArray("[S]\nK=1\nB=2\n") << S << K << "3" << QByteArray("[S]\nK=3\nB=2\n");
    QTest::newRow("UTF-8 file stays UTF-8")
        << QByteArray("[S]\r\nA=\xC3\xA9\r\n") << S << K << QString::fromUtf8("\xC3\xBC")
        << QByteArray("[S]\r\nA=\xC3\xA9\r\nK=\xC3\xBC\r\n");
    QTest::newRow("Windows-1252 file stays Windows-1252")
        << QByteArray("[S]\r\nA=\xE9\r\n") << S << K << QString::fromUtf8("\xC3\xBC\xE2\x82\xAC")
        << QByteArray("[S]\r\nA=\xE9\r\nK=\xFC\x80\r\n");
    QTest::newRow("Windows-1252 file, text beyond the page goes in as UTF-8")
        << QByteArray("[S]\r\nA=\xE9\r\n") << S << K << QString::fromUtf8("\xD0\x96")
        << QByteArray("[S]\r\nA=\xE9\r\nK=\xD0\x96\r\n");
}

void TestIniFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    // Every row runs in both modes with commit called each time, so a row passes only if immediate
    // writes and held writes produce the same bytes.
    for (const IniFile::Writes writes : {IniFile::Writes::EachAtOnce, IniFile::Writes::AtCommit}) {
        // Rewritten for each mode, because the first pass has already changed the file.
        writeAll(m_path, before);
        IniFile ini(m_path, writes);
        ini.writeString(section, key, value);
        ini.commit();
        QCOMPARE(readAll(m_path), after);
        // The value read back is the trimmed one, which matches the trimming seen in the file.
        QCOMPARE(ini.readString(section, key, QStringLiteral("default")), value.trimmed());
    }
}

void TestIniFile::writingTheStoredValueLeavesTheFileAlone()
{
    const QByteArray before("[S]\r\n K = v \r\nN=12\r\n");
    writeAll(m_path, before);
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    IniFile ini(m_path);
    // The names differ in case and the value has a trailing blank, but after matching and trimming
    // this equals the stored " K = v ". Likewise the integer 12 equals "N=12", so neither write
    // changes the file.
    ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v "));
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("N"), 12);
    QCOMPARE(readAll(m_path), before);
    QCOMPARE(QFileInfo(m_path).fileTime(QFileDevice::FileModificationTime), old);
}

void TestIniFile::writesAtCommitReachTheDiskTogether()
{
    const QByteArray before("[S]\r\nA=1\r\n");
    writeAll(m_path, before);
    IniFile ini(m_path, IniFile::Writes::AtCommit);
    ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("3"));
    ini.writeString(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("4"));
    ini.writeString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("5"));
    QCOMPARE(readAll(m_path), before);
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("A"), QString()), QStringLiteral("5"));
    ini.commit();
    // At commit, B is added after A in S, T is added as a new section at the end, and A holds only
    // its last value.
    QCOMPARE(readAll(m_path), QByteArray("[S]\r\nA=5\r\nB=3\r\n[T]\r\nC=4\r\n"));

    // Values written back as stored change nothing, not even the file's time.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // A fresh object whose only write repeats the stored value. Its commit must leave the file
    // untouched.
    IniFile again(m_path, IniFile::Writes::AtCommit);
    again.writeString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("3"));
    again.commit();
    QCOMPARE(QFileInfo(m_path).fileTime(QFileDevice::FileModificationTime), old);
}

void TestIniFile::failedWriteKeepsTheFile()
{
    const QByteArray before = wide("[S]\r\nK=1\r\n");
    writeAll(m_path, before);
    IniFile ini(m_path);
    const QString expected = QStringLiteral("Unable to write to %1").arg(m_path);

    // A line break would plant a second line in the file.
    try {
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nB=2"));
        QFAIL("no error raised");
    } catch (const PictoloomError &e) {
        QCOMPARE(e.message(), expected);
    }
    QCOMPARE(readAll(m_path), before);

    // A process running as root can write into read-only folders, so the failure below would not
    // happen.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    // Only the folder is made read-only while the file itself stays writable, so the failure shows
    // that writing needs to create something in the folder.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    try {
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
        // Permissions are restored before QFAIL ends the function. Otherwise the folder would stay
        // read-only and the temporary folder could not be removed afterwards.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFAIL("no error raised");
    } catch (const PictoloomError &e) {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(e.message(), expected);
    }
    QCOMPARE(readAll(m_path), before);
}

// Starts the tests without a GUI application object, so they can run without a display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"

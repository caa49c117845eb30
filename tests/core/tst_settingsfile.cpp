/*
 * Tests the UTF-16 INI settings file: the section written on first close, how read values are
 * clamped, round trips, the header font section, stored color conversion, the choice of settings
 * path, and setting aside an oversized file. init() gives each test a fresh pictoloom.dat path in
 * one temporary folder that all tests share. ReplacementCounter watches that folder with inotify
 * to count how many times the file is replaced by a rename. The RestrictedFolder tests skip when
 * no read-only file system can be mounted, and the path tests point XDG_CONFIG_HOME into the
 * temporary folder before they look up a path.
 */
#include "error.h"
#include "settings/headerfont.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"
#include "settings/storedcolor.h"
#include "restrictedfolder.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

// Lets StoredSettings be used as a data column.
Q_DECLARE_METATYPE(StoredSettings)

namespace {

// Defaults with one change applied, so each row names only the field it expects to differ.
StoredSettings defaultsWith(const std::function<void(StoredSettings &)> &change)
{
    StoredSettings s;
    change(s);
    return s;
}

// Counts the times a file in a folder is replaced by renaming another over it,
// from when it is made until replacements() is asked.
class ReplacementCounter
{
public:
    // Non-blocking, so replacements() can drain the queued events without waiting; if inotify
    // fails, m_fd is negative and available() reports false.
    ReplacementCounter(const QString &folder, const QString &fileName)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_fileName(QFile::encodeName(fileName))
    {
        if (m_fd >= 0)
            // Equal events in a row are merged into one; the temporary file's
            // creation comes between two replacements.
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~ReplacementCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    ReplacementCounter(const ReplacementCounter &) = delete;
    ReplacementCounter &operator=(const ReplacementCounter &) = delete;

    bool available() const { return m_fd >= 0; }

    // Reads until read() returns nothing more, which the non-blocking descriptor reports at once
    // when the queue is empty. Each event is the fixed header followed by len bytes of name. Only
    // IN_MOVED_TO on exactly the watched name is counted; IN_CREATE events are read and ignored.
    // The count keeps adding up across calls.
    int replacements()
    {
        // Aligned so the cast to inotify_event at the start of the buffer is valid.
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                // event->name is padded with nulls, so the comparison stops at the first null.
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && m_fileName == event->name)
                    ++m_count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_fd;
    QByteArray m_fileName;
    int m_count = 0;
};

// The text that writing the default settings produces, before wide() encodes it: CRLF line ends
// and this exact key order.
const QString DefaultSection = QStringLiteral("[Pictoloom_Settings]\r\n"
                                              "Default=\r\n"
                                              "Width=1500\r\n"
                                              "Cols=8\r\n"
                                              "Spacer=10\r\n"
                                              "Sides=200\r\n"
                                              "BackImage=\r\n"
                                              "BackColor=16777215\r\n"
                                              "Quality=60\r\n"
                                              "MAP=1\r\n"
                                              "Browser=1\r\n"
                                              "PopWidth=800\r\n"
                                              "PopHeight=600\r\n"
                                              "Use_Back=0\r\n"
                                              "Numbers=1\r\n");

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and removes the file, since the folder stays for the whole run.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("pictoloom.dat"));
        QFile::remove(m_path);
    }

    void firstStartAndClose();
    void readValuesIntoControls_data();
    void readValuesIntoControls();
    void readDefaultsFollowCurrentValues();
    void longDefaultImageIsCut();
    void roundTrip();
    void missingFolderIsReported();
    void headerFont();
    void headerFontConversion();
    void headerFontIsWrittenWhole_data();
    void headerFontIsWrittenWhole();
    void storedColors_data();
    void storedColors();
    void settingsPath_data();
    void settingsPath();
    void readOnlyProgramFolder();
    void neitherPlaceCanBeWritten();
    void oversizedFileIsSetAside_data();
    void oversizedFileIsSetAside();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestSettingsFile::firstStartAndClose()
{
    // Reading a missing file returns the defaults and leaves behind a file holding only the UTF-16
    // little-endian byte order mark FF FE.
    const StoredSettings read = clampedToSpinRanges(readStoredSettings(m_path, StoredSettings()));
    QCOMPARE(read, StoredSettings());
    QCOMPARE(readAll(m_path), QByteArray("\xFF\xFE", 2));

    // Closing with the defaults fills in the whole section, byte for byte.
    writeStoredSettings(m_path, read);
    QCOMPARE(readAll(m_path), wide(DefaultSection));
}

void TestSettingsFile::readValuesIntoControls_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<StoredSettings>("expected");

    // Each row writes one key. A number out of range is clamped, e.g. Width 99999 to 5000 and -3
    // to 100, while text that is not a number keeps the default.
    QTest::newRow("Width above range") << "Width=99999" << defaultsWith([](auto &s) { s.width = 5000; });
    QTest::newRow("Width below range") << "Width=-3" << defaultsWith([](auto &s) { s.width = 100; });
    QTest::newRow("Quality below range") << "Quality=5" << defaultsWith([](auto &s) { s.quality = 10; });
    QTest::newRow("Width not a number") << "Width=abc" << StoredSettings();
    // The 0x prefix is read as hexadecimal: 0x400 is 1024.
    QTest::newRow("Width in hex") << "Width=0x400" << defaultsWith([](auto &s) { s.width = 1024; });
    QTest::newRow("Cols above range") << "Cols=30" << defaultsWith([](auto &s) { s.cols = 25; });
    QTest::newRow("PopHeight above range") << "PopHeight=2001"
                                           << defaultsWith([](auto &s) { s.popHeight = 2000; });
    // Only 0 turns MAP off; both 2 and "yes" keep the default.
    QTest::newRow("MAP 2") << "MAP=2" << StoredSettings();
    QTest::newRow("MAP 0") << "MAP=0" << defaultsWith([](auto &s) { s.map = false; });
    QTest::newRow("MAP yes") << "MAP=yes" << StoredSettings();
    QTest::newRow("Use_Back 1") << "Use_Back=1" << defaultsWith([](auto &s) { s.useBack = true; });
    QTest::newRow("BackColor") << "BackColor=255" << defaultsWith([](auto &s) { s.backColor = 255; });
    // The quotes around the value are removed when it is read.
    QTest::newRow("Default quoted") << "Default=\"/p/a b.jpg\""
                                    << defaultsWith([](auto &s) { s.defaultImage = "/p/a b.jpg"; });
}

void TestSettingsFile::readValuesIntoControls()
{
    QFETCH(QString, line);
    QFETCH(StoredSettings, expected);
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // wide() gives the UTF-16 bytes that the real file holds.
    file.write(wide(QStringLiteral("[Pictoloom_Settings]\r\n") + line + QStringLiteral("\r\n")));
    file.close();
    QCOMPARE(clampedToSpinRanges(readStoredSettings(m_path, StoredSettings())), expected);
}

void TestSettingsFile::readDefaultsFollowCurrentValues()
{
    // The file is absent, so width and quality fall back to fixed defaults and defaultImage to
    // empty, while the other fields set here come back as passed in.
    StoredSettings current;
    current.width = 3000; // fixed read default: stays 1500
    current.quality = 90; // fixed read default: stays 60
    current.defaultImage = QStringLiteral("/x.jpg"); // read default empty
    current.backColor = 42;
    current.map = false;
    current.browser = false;
    current.popWidth = 1234;
    current.popHeight = 321;
    current.useBack = true;
    current.numbers = false;

    StoredSettings expected = current;
    expected.width = 1500;
    expected.quality = 60;
    expected.defaultImage.clear();
    QCOMPARE(readStoredSettings(m_path, current), expected);
}

void TestSettingsFile::longDefaultImageIsCut()
{
    StoredSettings s;
    s.defaultImage = QString(3000, QLatin1Char('d'));
    writeStoredSettings(m_path, s);
    // 3000 characters are written, but only the first 2047 come back.
    QCOMPARE(readStoredSettings(m_path, StoredSettings()).defaultImage, s.defaultImage.left(2047));
}

void TestSettingsFile::roundTrip()
{
    // Every field differs from the defaults and the path is not ASCII; the values follow the order
    // of StoredSettings' members.
    const StoredSettings s{QStringLiteral("/pics/fallback.png"), 2000, 5, 3, 50,
                           QString::fromUtf8("/pics/gr\xC3\xBCn.jpg"), 0x123456, 95, false, false,
                           1024, 768, true, false};
    writeStoredSettings(m_path, s);
    QCOMPARE(readStoredSettings(m_path, StoredSettings()), s);
    // A second close with the same values changes nothing.
    const QByteArray before = readAll(m_path);
    // Writing unchanged values again must leave the bytes as they were.
    writeStoredSettings(m_path, s);
    QCOMPARE(readAll(m_path), before);
}

void TestSettingsFile::missingFolderIsReported()
{
    const QString path = m_dir.filePath(QStringLiteral("gone/pictoloom.dat"));
    // A missing folder makes both reading and writing throw, where a missing file alone yields the
    // defaults.
    QVERIFY_THROWS_EXCEPTION(PictoloomError, readStoredSettings(path, StoredSettings()));
    QVERIFY_THROWS_EXCEPTION(PictoloomError, writeStoredSettings(path, StoredSettings()));
}

void TestSettingsFile::headerFont()
{
    // The file now holds only the settings section, so LoadFont finds no font section and keeps
    // the defaults.
    writeStoredSettings(m_path, StoredSettings());

    HeaderFontSpec font;
    LoadFont(m_path, HeaderFontSection, font);
    QCOMPARE(font, HeaderFontSpec());
    QCOMPARE(font.name, QStringLiteral("Lucida Sans"));
    QCOMPARE(font.size, 18);

    SaveFont(m_path, HeaderFontSection, font);
    // SaveFont appends [Headerfont] after the settings section, with its keys in this order.
    QCOMPARE(readAll(m_path), wide(DefaultSection
                                   + QStringLiteral("[Headerfont]\r\n"
                                                    "Name=Lucida Sans\r\n"
                                                    "CharSet=0\r\n"
                                                    "Color=-16777208\r\n"
                                                    "Size=18\r\n"
                                                    "Style=0\r\n")));

    // Every field differs from the defaults, and two style flags are combined.
    const HeaderFontSpec chosen{QStringLiteral("DejaVu Serif"), 2, 0x0000FF, 24,
                                HeaderFontSpec::Bold | HeaderFontSpec::Underline};
    SaveFont(m_path, HeaderFontSection, chosen);
    HeaderFontSpec loaded;
    LoadFont(m_path, HeaderFontSection, loaded);
    QCOMPARE(loaded, chosen);

    // Only the low 8 bits of the character set count.
    IniFile(m_path).writeInteger(HeaderFontSection, QStringLiteral("CharSet"), 256 + 128);
    // 384 is written straight into the file; loading keeps 384 & 0xFF, which is 128.
    LoadFont(m_path, HeaderFontSection, loaded);
    QCOMPARE(loaded.charSet, 128);
}

void TestSettingsFile::headerFontIsWrittenWhole_data()
{
    QTest::addColumn<bool>("fontStored");
    QTest::newRow("first font") << false;
    QTest::newRow("font changed") << true;
}

// Each key replaced the file by itself: a second copy of the program reading it
// meanwhile could start with the new typeface at the old size.
void TestSettingsFile::headerFontIsWrittenWhole()
{
    QFETCH(bool, fontStored);
    // Both rows start from a written settings file; the second also has a font section, so the
    // save either adds that section or changes it.
    writeStoredSettings(m_path, StoredSettings());
    if (fontStored)
        SaveFont(m_path, HeaderFontSection, HeaderFontSpec());

    // Started after the setup writes, so only the replacements made by the SaveFont below are
    // counted.
    ReplacementCounter counter(m_dir.path(), QFileInfo(m_path).fileName());
    QVERIFY(counter.available());
    const HeaderFontSpec chosen{QStringLiteral("DejaVu Serif"), 2, 0x0000FF, 24, HeaderFontSpec::Italic};
    SaveFont(m_path, HeaderFontSection, chosen);
    // Exactly one rename: all the font keys reach the file in a single replacement.
    QCOMPARE(counter.replacements(), 1);
    HeaderFontSpec loaded;
    LoadFont(m_path, HeaderFontSection, loaded);
    QCOMPARE(loaded, chosen);
}

void TestSettingsFile::headerFontConversion()
{
    // 0x010203 is stored with red in the low byte, so it reads back as QColor(3, 2, 1).
    const HeaderFontSpec stored{QStringLiteral("DejaVu Sans"), 0, 0x010203, 20,
                              HeaderFontSpec::Italic | HeaderFontSpec::StrikeOut};
    const QFont font = toQFont(stored);
    QCOMPARE(font.family(), stored.name);
    QCOMPARE(font.pointSize(), 20);
    QVERIFY(!font.bold());
    QVERIFY(font.italic());
    QVERIFY(!font.underline());
    QVERIFY(font.strikeOut());
    const QColor color = headerFontColor(stored, QPalette());
    QCOMPARE(color, QColor(3, 2, 1));
    // Converting the font and color back gives the same spec.
    QCOMPARE(headerFontSpecFrom(font, color), stored);
}

void TestSettingsFile::storedColors_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QColor>("color");
    // Red is the low byte, green the next and blue the third: 255 is red, 0xFF0000 is blue, and 3
    // * 65536 + 2 * 256 + 1 is QColor(1, 2, 3).
    QTest::newRow("white") << 16777215 << QColor(255, 255, 255);
    QTest::newRow("red") << 255 << QColor(255, 0, 0);
    QTest::newRow("blue") << 0xFF0000 << QColor(0, 0, 255);
    QTest::newRow("mixed") << (3 * 65536 + 2 * 256 + 1) << QColor(1, 2, 3);
}

void TestSettingsFile::storedColors()
{
    QFETCH(int, stored);
    QFETCH(QColor, color);
    QCOMPARE(StoredColor::toColor(stored, QPalette()), color);
    QCOMPARE(StoredColor::fromColor(color), stored);

    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(10, 20, 30));
    // StoredColor::WindowText is taken from the palette rather than decoded as bytes.
    QCOMPARE(StoredColor::toColor(StoredColor::WindowText, palette), QColor(10, 20, 30));
}

void TestSettingsFile::settingsPath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    const QString d = m_dir.path();
    const QString config = m_dir.filePath(QStringLiteral("config"));
    // In a writable folder the file sits beside the program, with .dat in place of the last
    // extension or added when there is none.
    QTest::newRow("no extension") << d + "/pictoloom" << d + "/pictoloom.dat";
    QTest::newRow("extension replaced") << d + "/pictoloom.bin" << d + "/pictoloom.dat";
    QTest::newRow("last dot only") << d + "/pic.to.loom" << d + "/pic.to.dat";
    // The ".." in the folder part is kept as given, and its dots are not taken as an extension.
    QTest::newRow("dots before the last slash") << d + "/../" + QFileInfo(d).fileName() + "/prog"
                                          << d + "/../" + QFileInfo(d).fileName() + "/prog.dat";
    // An unwritable program folder falls back to the pictoloom folder under XDG_CONFIG_HOME.
    QTest::newRow("folder not writable") << "/nonexistent-folder/pictoloom"
                                         << config + "/pictoloom/pictoloom.dat";
    // Installed programs keep their settings in the user's folder even when
    // root runs them and could write beside them.
    for (const char *installed : {"/usr/bin", "/usr/local/bin", "/bin", "/usr/games", "/usr/bin/../bin"})
        QTest::newRow(installed) << QString::fromLatin1(installed) + "/pictoloom"
                                 << config + "/pictoloom/pictoloom.dat";
}

void TestSettingsFile::settingsPath()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    // Points the per-user folder into the temporary folder so the fallback path can be predicted.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    QCOMPARE(SettingsPathFor(program), expected);
    // SettingsPathFor also creates the folder of the path it returns.
    QVERIFY(QFileInfo(QFileInfo(expected).absolutePath()).isDir());
}

// Settings beside an installed program were ignored: the user's own file
// started empty and the program's was never read.
void TestSettingsFile::readOnlyProgramFolder()
{
    RestrictedFolder program;
    if (!program.available())
        QSKIP("needs the right to mount a file system");
    // One value in each section, written before the folder is made read-only.
    const QByteArray installed("[Pictoloom_Settings]\r\nCols=5\r\n[Headerfont]\r\nSize=30\r\n");
    QFile file(program.filePath(QStringLiteral("pictoloom.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(installed), installed.size());
    file.close();
    QVERIFY(program.makeReadOnly());
    const QString config = m_dir.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    const QString path = SettingsPathFor(program.filePath(QStringLiteral("pictoloom")));
    // The read-only program folder sends the path to the user's folder, and that file starts with
    // the same bytes as the installed one.
    QCOMPARE(path, config + QStringLiteral("/pictoloom/pictoloom.dat"));
    QCOMPARE(readAll(path), installed);
    StoredSettings settings = readStoredSettings(path, StoredSettings());
    QCOMPARE(settings.cols, 5);

    settings.cols = 6;
    writeStoredSettings(path, settings);
    // Writing changes only the user's copy; the installed file keeps its bytes.
    QCOMPARE(readAll(program.filePath(QStringLiteral("pictoloom.dat"))), installed);
    // From now on the user's copy is the one read, and kept.
    QCOMPARE(SettingsPathFor(program.filePath(QStringLiteral("pictoloom"))), path);
    QCOMPARE(readStoredSettings(path, StoredSettings()).cols, 6);
    HeaderFontSpec font;
    LoadFont(path, HeaderFontSection, font);
    // The font section was carried over along with the settings section.
    QCOMPARE(font.size, 30);
}

// Both folders read-only: the message named a missing file, not the reason.
void TestSettingsFile::neitherPlaceCanBeWritten()
{
    RestrictedFolder program;
    RestrictedFolder config;
    if (!program.available() || !config.available())
        QSKIP("needs the right to mount a file system");
    QVERIFY(program.makeReadOnly());
    QVERIFY(config.makeReadOnly());
    // The per-user folder is read-only as well, so the file can be made in neither place.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    try {
        SettingsPathFor(program.filePath(QStringLiteral("pictoloom")));
        QFAIL("no error raised");
    } catch (const PictoloomError &e) {
        // The message names the file it tried to create and the reason the system gave.
        QCOMPARE(e.message(), QStringLiteral("Cannot create file \"%1/pictoloom/pictoloom.dat\". "
                                             "Read-only file system")
                                  .arg(config.path()));
    }
}

void TestSettingsFile::oversizedFileIsSetAside_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("earlierKept");
    QTest::addColumn<QString>("outcome");
    // A file of exactly MaxFileSize stays. One byte more is moved to the .bad name, unless a .bad
    // file is already there; then the call throws and both files keep their bytes.
    QTest::newRow("at the limit") << IniFile::MaxFileSize << false << "stays";
    QTest::newRow("one byte more") << IniFile::MaxFileSize + 1 << false << "set aside";
    QTest::newRow("one byte more, an earlier one kept") << IniFile::MaxFileSize + 1 << true << "refused";
}

void TestSettingsFile::oversizedFileIsSetAside()
{
    QFETCH(qint64, size);
    QFETCH(bool, earlierKept);
    QFETCH(QString, outcome);
    const QString bad = m_path + QStringLiteral(".bad");
    // Removes a .bad file left by an earlier row, since the folder is shared.
    QFile::remove(bad);
    const QByteArray bytes(size, 'x');
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), size);
    file.close();
    const QByteArray earlier("earlier");
    if (earlierKept) {
        QFile kept(bad);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write(earlier);
    }

    QString report;
    try {
        // Gives an empty report when the file stays and a message when it was moved; it throws
        // when the move is refused.
        report = SetAsideOversizedSettingsFile(m_path);
        QVERIFY(outcome != QLatin1String("refused"));
    } catch (const PictoloomError &e) {
        QCOMPARE(outcome, QStringLiteral("refused"));
        report = e.message();
    }
    if (outcome == QLatin1String("stays")) {
        QCOMPARE(report, QString());
        QCOMPARE(readAll(m_path), bytes);
        QVERIFY(!QFileInfo::exists(bad));
        return;
    }
    QVERIFY2(report.startsWith(QStringLiteral("The settings file \"%1\" is larger than 1 MB").arg(m_path)),
             qPrintable(report));
    QVERIFY2(report.contains(QLatin1Char('"') + bad + QLatin1Char('"')), qPrintable(report));
    // When refused, the original is untouched; when set aside, its bytes are found under the .bad
    // name.
    QCOMPARE(readAll(outcome == QLatin1String("refused") ? m_path : bad), bytes);
    if (earlierKept)
        QCOMPARE(readAll(bad), earlier);
    else
        QVERIFY(!QFileInfo::exists(m_path));
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"

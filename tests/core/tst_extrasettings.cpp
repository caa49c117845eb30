/*
 * Checks the extras section of the settings file against the classic section that shares the file.
 * writeStoredSettings lays down the classic part, writeExtraOptions adds or rewrites the extras
 * after it, and readExtraOptions parses them back. init removes the file before each test and data
 * row, so every case starts from a missing file in the one temporary folder the object keeps. The
 * cases cover leaving every byte alone when nothing differs from the defaults, round trips of each
 * option, where and how the section is written, and how loose or out-of-range values are read.
 */
#include "settings/extrasettings.h"
#include "settings/settingsfile.h"
#include "testfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Lets ExtraOptions be a QTest data column and be taken back out with QFETCH.
Q_DECLARE_METATYPE(ExtraOptions)

namespace {

// Returns default options with one change applied, so each data row names only the field it is
// about and every other field is compared at its default.
ExtraOptions defaultsWith(const std::function<void(ExtraOptions &)> &change)
{
    ExtraOptions o;
    change(o);
    return o;
}

// Replaces the file with exactly these bytes; a failed check marks the test failed but returns
// only from this helper, and the caller goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestExtraSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("pictoloom.dat"));
        // m_dir lives as long as the object, so removing the file here is what gives each case a
        // missing file to start from.
        QFile::remove(m_path);
    }

    void defaultUserKeepsTheFile_data();
    void defaultUserKeepsTheFile();
    void missingFileIsNotCreated();
    void roundTrip_data();
    void roundTrip();
    void sectionIsWrittenBesideTheOthers();
    void storedSectionFollowsBackToDefaults();
    void readValues_data();
    void readValues();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestExtraSettings::defaultUserKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    // An empty row stands for the file writeStoredSettings itself produces; the test fills it in.
    QTest::newRow("the window's own file") << QByteArray();
    // A byte that is not UTF-8 and no closing line end must both come back unchanged.
    QTest::newRow("8-bit file without a final line end")
        << QByteArray("[Pictoloom_Settings]\nWidth=1200\n[Other]\nx=\xE9");
    // The name lacks the final s of the extras section, so this section is someone else's and must
    // be kept as it is.
    QTest::newRow("empty section of another name") << wide(QStringLiteral("[Pictoloom_Extra]\r\n"));
}

void TestExtraSettings::defaultUserKeepsTheFile()
{
    QFETCH(QByteArray, before);
    if (before.isEmpty()) {
        writeStoredSettings(m_path, StoredSettings());
        before = readAll(m_path);
    } else {
        writeBytes(m_path, before);
    }
    // Defaults read from a file without an extras section, written straight back, must leave every
    // byte as it was: no section is added for a user who changed nothing.
    QCOMPARE(readExtraOptions(m_path), ExtraOptions());
    writeExtraOptions(m_path, readExtraOptions(m_path));
    QCOMPARE(readAll(m_path), before);
}

void TestExtraSettings::missingFileIsNotCreated()
{
    QCOMPARE(readExtraOptions(m_path), ExtraOptions());
    // Writing defaults to a file that does not exist must not create it.
    writeExtraOptions(m_path, ExtraOptions());
    QVERIFY(!QFileInfo::exists(m_path));
}

void TestExtraSettings::roundTrip_data()
{
    QTest::addColumn<ExtraOptions>("options");
    QTest::newRow("captions name") << defaultsWith([](auto &o) { o.captions = CaptionKind::FileName; });
    QTest::newRow("captions basename") << defaultsWith([](auto &o) { o.captions = CaptionKind::BaseName; });
    QTest::newRow("captions date") << defaultsWith([](auto &o) { o.captions = CaptionKind::DateTaken; });
    QTest::newRow("name reversed") << defaultsWith([](auto &o) { o.order = ScanOrder::NameReversed; });
    QTest::newRow("date") << defaultsWith([](auto &o) { o.order = ScanOrder::DateTaken; });
    QTest::newRow("date reversed") << defaultsWith([](auto &o) { o.order = ScanOrder::DateTakenReversed; });
    QTest::newRow("paging, no row limit") << defaultsWith([](auto &o) { o.paging = true; });
    QTest::newRow("paging, 7 rows") << defaultsWith([](auto &o) {
        o.paging = true;
        o.rowsPerSheet = 7;
    });
    // rowsPerSheet round-trips even with paging off.
    QTest::newRow("rows kept while paging is off") << defaultsWith([](auto &o) { o.rowsPerSheet = 12; });
    QTest::newRow("letter landscape, 12.5 mm") << defaultsWith([](auto &o) {
        o.pdf.size = PdfPageSettings::Size::Letter;
        o.pdf.orientation = PdfPageSettings::Orientation::Landscape;
        o.pdf.marginMm = 12.5;
    });
    // A zero margin must read back as zero, not as the default of 10.
    QTest::newRow("no margin") << defaultsWith([](auto &o) { o.pdf.marginMm = 0; });
    QTest::newRow("SAVE offers PDF") << defaultsWith([](auto &o) { o.saveOffersPdf = true; });
}

void TestExtraSettings::roundTrip()
{
    QFETCH(ExtraOptions, options);
    // The classic section comes first, since writing extras to a missing file writes nothing.
    writeStoredSettings(m_path, StoredSettings());
    writeExtraOptions(m_path, options);
    QCOMPARE(readExtraOptions(m_path), options);
}

void TestExtraSettings::sectionIsWrittenBesideTheOthers()
{
    writeStoredSettings(m_path, StoredSettings());
    const QByteArray classic = readAll(m_path);
    // Only captions differ from the defaults, yet the expected text shows every key in a fixed
    // order, each line ended by CRLF, with default values such as MarginMm=10.
    writeExtraOptions(m_path, defaultsWith([](auto &o) { o.captions = CaptionKind::FileName; }));
    // mid(2) drops the first two bytes of what wide returns, so the section's text follows the
    // classic bytes directly.
    QCOMPARE(readAll(m_path), classic + wide(QStringLiteral("[Pictoloom_Extras]\r\n"
                                                            "Captions=name\r\n"
                                                            "Order=name\r\n"
                                                            "Paging=0\r\n"
                                                            "RowsPerSheet=0\r\n"
                                                            "PageSize=a4\r\n"
                                                            "Orientation=portrait\r\n"
                                                            "MarginMm=10\r\n"
                                                            "SaveOffersPdf=0\r\n"))
                                              .mid(2));

    // The classic section is rewritten in place, the new one stays after it.
    writeStoredSettings(m_path, StoredSettings());
    QVERIFY(readAll(m_path).startsWith(classic));
}

void TestExtraSettings::storedSectionFollowsBackToDefaults()
{
    writeExtraOptions(m_path, ExtraOptions()); // missing file: nothing
    writeStoredSettings(m_path, StoredSettings());
    writeExtraOptions(m_path, defaultsWith([](auto &o) { o.paging = true; }));
    // Once the section exists, writing defaults rewrites it with Paging=0 instead of leaving the
    // stored Paging=1 in place.
    writeExtraOptions(m_path, ExtraOptions());
    QCOMPARE(readExtraOptions(m_path), ExtraOptions());
    QVERIFY(readAll(m_path).contains(wide(QStringLiteral("Paging=0\r\n")).mid(2)));
}

void TestExtraSettings::readValues_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<ExtraOptions>("expected");

    // readValues adds a lower-case section header above each row; a value that is not understood
    // leaves its field at the default.
    QTest::newRow("unknown caption word") << "Captions=title" << ExtraOptions();
    QTest::newRow("caption word in capitals, key in lower case")
        << "captions=BaseName" << defaultsWith([](auto &o) { o.captions = CaptionKind::BaseName; });
    QTest::newRow("quoted order") << "Order=\"date-reversed\""
                                  << defaultsWith([](auto &o) { o.order = ScanOrder::DateTakenReversed; });
    // Order takes words only: a number leaves the default order.
    QTest::newRow("order as a number") << "Order=2" << ExtraOptions();
    // Paging takes numbers only: yes leaves it off, while 5 turns it on.
    QTest::newRow("paging yes") << "Paging=yes" << ExtraOptions();
    QTest::newRow("paging 5") << "Paging=5" << defaultsWith([](auto &o) { o.paging = true; });
    QTest::newRow("rows negative") << "RowsPerSheet=-4" << ExtraOptions();
    // A count above the range is clamped to the maximum; a negative count ends at the default 0.
    QTest::newRow("rows above range") << "RowsPerSheet=99999"
                                      << defaultsWith([](auto &o) { o.rowsPerSheet = ExtraRanges::MaxRowsPerSheet; });
    // A leading $ reads the rest as hexadecimal: $10 is 16.
    QTest::newRow("rows in hex") << "RowsPerSheet=$10" << defaultsWith([](auto &o) { o.rowsPerSheet = 16; });
    QTest::newRow("rows not a number") << "RowsPerSheet=many" << ExtraOptions();
    QTest::newRow("page size in capitals")
        << "PageSize=LETTER" << defaultsWith([](auto &o) { o.pdf.size = PdfPageSettings::Size::Letter; });
    QTest::newRow("page size legal") << "PageSize=legal" << ExtraOptions();
    // A comma as decimal separator and nan both leave the default margin.
    QTest::newRow("margin with a comma") << "MarginMm=12,5" << ExtraOptions();
    QTest::newRow("margin not a number") << "MarginMm=nan" << ExtraOptions();
    // A negative margin becomes 0.
    QTest::newRow("margin negative") << "MarginMm=-3" << defaultsWith([](auto &o) { o.pdf.marginMm = 0; });
    QTest::newRow("margin above range")
        << "MarginMm=400" << defaultsWith([](auto &o) { o.pdf.marginMm = ExtraRanges::MaxMarginMm; });
    // Opening with a bracket, this row gets no extras header, so Captions falls under the classic
    // section and is not read.
    QTest::newRow("keys of the classic section are not read")
        << "[Pictoloom_Settings]\r\nCaptions=name" << ExtraOptions();
}

void TestExtraSettings::readValues()
{
    QFETCH(QString, lines);
    QFETCH(ExtraOptions, expected);
    // Rows that open their own section get no header; the lower-case name shows that section names
    // match whatever their case.
    const QString section = lines.startsWith(QLatin1Char('[')) ? QString() : QStringLiteral("[pictoloom_extras]\r\n");
    writeBytes(m_path, wide(section + lines + QStringLiteral("\r\n")));
    QCOMPARE(readExtraOptions(m_path), expected);
}

QTEST_GUILESS_MAIN(TestExtraSettings)
#include "tst_extrasettings.moc"

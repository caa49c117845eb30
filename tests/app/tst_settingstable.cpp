// The window's spin edits, stored controls and fonts take their numbers from
// the one table in settings/settingkeys.h, which the settings file and the
// command-line tool read too.

#include "main1/main1.h"
#include "settings/inifile.h"
#include "settings/settingkeys.h"
#include "settings/settingsfile.h"
#include "settings/storedcolor.h"
#include "widgets/colorswatch.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <memory>

// Registers SpinRange as a metatype so it can sit in a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(SpinRange)

namespace {

// The control name also serves as the data-row tag, and spinEditFollowsTheTable finds the spin
// edit by that tag.
struct SpinRow
{
    const char *control;
    SpinRange range;
    const char *key; // empty: not stored
};

// Which spin edit shows which range and which stored key.
const SpinRow SpinRows[] = {
    {"iWidth", SpinRanges::Width, "Width"},
    {"iCols", SpinRanges::Cols, "Cols"},
    {"Space", SpinRanges::Spacer, "Spacer"},
    {"Sides", SpinRanges::Sides, "Sides"},
    {"Quality", SpinRanges::Quality, "Quality"},
    {"PopWidth", SpinRanges::PopWidth, "PopWidth"},
    {"PopHeight", SpinRanges::PopHeight, "PopHeight"},
    {"ImageSize", SpinRanges::ImageSize, ""},
};

} // namespace

class TestSettingsTable : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(DefaultSettingsPath());
        m_messages.clear();
        // Records the text of each message box and accepts every dialog, so a modal dialog cannot
        // hold up a test.
        Modal::setHook([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                m_messages << box->text();
            return int(QDialog::Accepted);
        });
    }

    void cleanup()
    {
        // Form1 is cleared before the window is freed, so the global never points at a destroyed
        // window.
        Form1 = nullptr;
        m_window.reset();
        Modal::setHook({});
        QFile::remove(DefaultSettingsPath());
    }

    void spinEditFollowsTheTable_data();
    void spinEditFollowsTheTable();
    void everySpinEditAndRangedKeyHasARow();
    void storedNumberIsBroughtIntoTheTablesRange_data();
    void storedNumberIsBroughtIntoTheTablesRange();
    void storedControlsStartAsTheSettingsFile();
    void fontsFollowTheTable();

private:
    void openWindow()
    {
        m_window = std::make_unique<TForm1>();
        Form1 = m_window.get();
    }

    std::unique_ptr<TForm1> m_window;
    QStringList m_messages;
};

void TestSettingsTable::spinEditFollowsTheTable_data()
{
    QTest::addColumn<SpinRange>("range");
    for (const SpinRow &row : SpinRows)
        QTest::newRow(row.control) << row.range;
}

void TestSettingsTable::spinEditFollowsTheTable()
{
    QFETCH(SpinRange, range);
    openWindow();
    // The current data tag is the control's object name, so each row checks its own spin edit.
    const auto *spin = m_window->findChild<QSpinBox *>(QLatin1String(QTest::currentDataTag()));
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), range.minimum);
    QCOMPARE(spin->maximum(), range.maximum);
    QCOMPARE(spin->value(), range.initial);
}

// A spin edit or a ranged key added without a row here would go unchecked.
void TestSettingsTable::everySpinEditAndRangedKeyHasARow()
{
    openWindow();
    QStringList controls;
    QStringList keys;
    for (const SpinRow &row : SpinRows) {
        controls << QLatin1String(row.control);
        // A row with an empty key, such as ImageSize, counts as a spin edit but adds no stored
        // key.
        if (*row.key)
            keys << QLatin1String(row.key);
    }
    QStringList spins;
    // Both lists are sorted before they are compared, so the order of the table and the order of
    // the children do not matter.
    for (const QSpinBox *spin : m_window->findChildren<QSpinBox *>())
        spins << spin->objectName();
    spins.sort();
    controls.sort();
    QCOMPARE(spins, controls);

    QStringList rangedKeys;
    // Only keys that carry a range take part, because only those need a spin row.
    for (const StoredKey &key : StoredKeys)
        if (key.range)
            rangedKeys << key.key;
    rangedKeys.sort();
    keys.sort();
    QCOMPARE(rangedKeys, keys);
}

void TestSettingsTable::storedNumberIsBroughtIntoTheTablesRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    // Adds four rows for each ranged key, one just outside and one at each end of the range. For a
    // range of 100 to 5000, the stored values are 99, 100, 5000 and 5001, and the shown values are
    // 100, 100, 5000 and 5000.
    for (const StoredKey &key : StoredKeys) {
        if (!key.range)
            continue;
        const auto row = std::find_if(std::begin(SpinRows), std::end(SpinRows), [&](const SpinRow &r) {
            return key.key == QLatin1String(r.key);
        });
        // A failed QVERIFY here stops the data function, so a ranged key with no spin row fails
        // the test rather than being skipped.
        QVERIFY(row != std::end(SpinRows));
        const SpinRange range = *key.range;
        const std::pair<const char *, std::pair<int, int>> cases[] = {
            {"below", {range.minimum - 1, range.minimum}},
            {"lowest", {range.minimum, range.minimum}},
            {"highest", {range.maximum, range.maximum}},
            {"above", {range.maximum + 1, range.maximum}},
        };
        // Tags read like "iWidth below", made from the control name and the case name.
        for (const auto &[name, storedAndShown] : cases)
            QTest::addRow("%s %s", row->control, name) << QString(key.key) << QString::fromLatin1(row->control)
                                                       << storedAndShown.first << storedAndShown.second;
    }
}

void TestSettingsTable::storedNumberIsBroughtIntoTheTablesRange()
{
    QFETCH(QString, key);
    QFETCH(QString, control);
    QFETCH(int, stored);
    QFETCH(int, shown);

    // Written before the window is opened, because the window reads the file when it is built.
    IniFile(DefaultSettingsPath()).writeInteger(SettingsSection, key, stored);
    openWindow();
    QCOMPARE(m_window->findChild<QSpinBox *>(control)->value(), shown);
    // Written back as the spin edit shows it.
    m_window->SaveSettings();
    // The fallback of -1 lies outside every range, so a key that was not written back cannot pass
    // for a clamped value.
    QCOMPARE(IniFile(DefaultSettingsPath()).readInteger(SettingsSection, key, -1), shown);
    QVERIFY(m_messages.isEmpty());
}

void TestSettingsTable::storedControlsStartAsTheSettingsFile()
{
    openWindow();
    // init removed the settings file, so the controls should show the values held by a
    // default-constructed StoredSettings.
    const StoredSettings initial;
    QCOMPARE(m_window->DefaultPic->text(), initial.defaultImage);
    QCOMPARE(m_window->BackPic->text(), initial.backImage);
    // The colour is compared in its stored form, because StoredSettings keeps backColor that way.
    QCOMPARE(StoredColor::fromColor(m_window->BackColor->color()), initial.backColor);
    QCOMPARE(m_window->SaveMap->isChecked(), initial.map);
    QCOMPARE(m_window->Browser->isChecked(), initial.browser);
    QCOMPARE(m_window->UseBack->isChecked(), initial.useBack);
    QCOMPARE(m_window->AddNumbers->isChecked(), initial.numbers);
}

void TestSettingsTable::fontsFollowTheTable()
{
    openWindow();
    // The window font is checked by pixel size and the header label by point size, matching the
    // table's WindowPixels and HeaderPoints.
    QCOMPARE(m_window->font().family(), UiFonts::Family);
    QCOMPARE(m_window->font().pixelSize(), UiFonts::WindowPixels);
    QCOMPARE(m_window->Fontlabel->font().family(), UiFonts::Family);
    QCOMPARE(m_window->Fontlabel->font().pointSize(), UiFonts::HeaderPoints);
}

QTEST_MAIN(TestSettingsTable)
#include "tst_settingstable.moc"

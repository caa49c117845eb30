/*
 * Tests the toggle that adds or removes the program's folder entry in several file managers, each
 * test working in fresh temporary XDG data, config and config-dirs folders set up by init.
 * ToggleContextMenuEntry returns -1 when it added the entries and 0 when it removed them, while
 * ContextMenuEntryExists and contextMenuEntryFiles report what is on disk. The helpers in the
 * anonymous namespace read and write files and rebuild the shell command each file manager would
 * run from a stored entry, so commandsStartTheProgram can launch a fake program that records its
 * arguments. The Thunar tests compare the actions XML byte for byte after each toggle, including
 * damaged files that must be left untouched.
 */
#include "contextmenu/contextmenuentry.h"
#include "contextmenu/folderactionfiles.h"
#include "contextmenu/thunaractions.h"
#include "error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace {

// Returns an empty string when the file cannot be opened, so a missing file reads like an empty
// one.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeText(const QString &path, const QByteArray &text)
{
    // Creates the parent folders so fixtures can go below config or data folders that do not exist
    // yet; a failure here shows up as the open failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The value of the first "Exec=" line, with the desktop-entry string escapes undone.
QString execValue(const QString &fileText)
{
    const QStringList lines = fileText.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("Exec=")))
            continue;
        QString out;
        // Skips the five characters of "Exec=".
        const QString value = line.mid(5);
        for (qsizetype i = 0; i < value.size(); ++i) {
            // A backslash as the last character has nothing to escape and falls through to be
            // copied as it stands.
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
                const QChar next = value[++i];
                // Only s, n, t and r become other characters; any other escaped character stands
                // for itself, so "a\\sb" gives "a b" and a doubled backslash gives one backslash.
                out += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n')
                     : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r') : next;
            } else {
                out += value[i];
            }
        }
        // Only the first Exec= line counts; a text without one gives an empty string.
        return out;
    }
    return {};
}

// FieldCodes expands "%" codes everywhere; AsItStands leaves everything between double quotes
// untouched, as the KDE case needs.
enum class QuotedPercent { FieldCodes, AsItStands };

// Field codes replaced the way a file manager does: "%%" is "%", the code
// is the shell-quoted folder, any other letter after "%" is another field
// code and becomes some other text. KIO does so only outside double quotes.
QString expanded(const QString &exec, QChar code, const QString &folder,
                 QuotedPercent quoted = QuotedPercent::FieldCodes)
{
    // Example with code 'f': "x %f %% %u" becomes "x " plus the shell word for the folder, then "
    // % [field]".
    QString out;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // Inside quotes, a backslash copies itself and the next character, so an escaped quote
        // does not end the quoted span.
        if (quoted == QuotedPercent::AsItStands && (exec[i] == u'"' || inQuotes)) {
            if (exec[i] == u'\\' && i + 1 < exec.size())
                out += exec[i++];
            else if (exec[i] == u'"')
                inQuotes = !inQuotes;
            // Copies the quote, the character inside quotes, or the character after a backslash.
            out += exec[i];
        } else if (exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
            out += u'%';
            ++i;
        } else if (exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1] == code) {
            out += FolderActionFiles::shellWord(folder);
            ++i;
        } else if (exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1].isLetter()) {
            out += QStringLiteral("[field]");
            ++i;
        } else {
            out += exec[i];
        }
    }
    return out;
}

// Returns an empty array when the file cannot be opened, which compares equal to an expected null
// array.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The command of the Thunar action with our unique-id, as Thunar's parser reads it.
QString thunarCommand(const QString &ucaFile)
{
    // Reads the XML as Thunar's parser would, rather than searching the text, so comments and
    // entities are handled by the reader.
    QXmlStreamReader reader(readBytes(ucaFile));
    QString id;
    QString command;
    // readNextStartElement stops at a start element or at the end of the current element; the
    // second test keeps the loop going so each closing tag is also seen.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        // readElementText consumes the element up to its closing tag.
        if (reader.isStartElement() && reader.name() == QLatin1String("unique-id"))
            id = reader.readElementText();
        else if (reader.isStartElement() && reader.name() == QLatin1String("command"))
            command = reader.readElementText();
        else if (reader.isEndElement() && reader.name() == QLatin1String("action")) {
            // The id and command of one action are matched when its closing tag is reached.
            if (id == QLatin1String("Pictoloom-folder-entry"))
                return command;
            // Clearing the id keeps a later action without a unique-id from being taken for ours.
            id.clear();
        }
    }
    // No action with our id gives an empty string, which commandsStartTheProgram rejects.
    return {};
}

// The command line Thunar hands to /bin/sh -c: %f is the shell-quoted folder,
// "%%" is "%", and "%" with any other letter is dropped.
QString thunarExpanded(const QString &command, const QString &folder)
{
    // Example: "a %n %%b %f" gives "a  %b " followed by the shell word for the folder, since "%n"
    // is dropped whole.
    QString out;
    for (qsizetype i = 0; i < command.size(); ++i) {
        // A "%" as the last character has no code after it and is copied.
        if (command[i] != u'%' || i + 1 == command.size()) {
            out += command[i];
            continue;
        }
        // Any code other than 'f' or '%' is dropped together with its "%".
        const QChar code = command[++i];
        if (code == u'f')
            out += FolderActionFiles::shellWord(folder);
        else if (code == u'%')
            out += u'%';
    }
    return out;
}

// Our action as Thunar's file holds it, for the program /opt/Pictoloom/pictoloom.
const QByteArray OurAction = "<action>\n"
                             "\t<icon>image-x-generic</icon>\n"
                             "\t<name>Create an index with Pictoloom</name>\n"
                             "\t<unique-id>Pictoloom-folder-entry</unique-id>\n"
                             "\t<command>'/opt/Pictoloom/pictoloom' %f</command>\n"
                             "\t<description>Create an index with Pictoloom</description>\n"
                             "\t<patterns>*</patterns>\n"
                             "\t<directories/>\n"
                             "</action>\n";

// A user file with a comment before the root that contains "<actions>", entities, a CRLF line end,
// trailing blanks and an indented closing tag; the tests expect our action inserted just before
// "</actions>\n" with every other byte kept.
const QByteArray OthersActions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- my actions, <actions> kept by hand -->\n"
    "<actions>\n"
    "  <action><icon>zip</icon><name>Zip &amp; mail</name>"
    "<unique-id>1612104464586264-1</unique-id><command>zip -r %n.zip %F</command>"
    "<patterns>*</patterns><directories/><other-files/>\n"
    "  </action>\r\n"
    "\t<!-- the <action> below is Gr\xc3\xbc\xc3\x9f" "e's -->\n"
    "<action>\n"
    "\t<name>Gr\xc3\xbc\xc3\x9f \xe2\x9c\x93</name>\n"
    "\t<name xml:lang=\"de\">Gr\xc3\xbc\xc3\x9f" "e</name>\n"
    "\t<unique-id>2</unique-id>\n"
    "\t<command>echo '&lt;&gt;' %f</command>\n"
    "\t<patterns>*.txt;*.md</patterns>\n"
    "\t<text-files/>\n"
    "</action>   \n"
    "    </actions>\n"
    "\n";

} // namespace

// init remakes the data folder and XDG variables before each test function and data row, while the
// work folder stays for the whole run.
class TestContextMenuEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void bothPresses();
    void staleEntryIsRemovedFirst();
    void commandsStartTheProgram_data();
    void commandsStartTheProgram();
    void unwritableDataFolder();
    void thunarActions_data();
    void thunarActions();
    void staleThunarActionAmongOthers();
    void damagedThunarFile_data();
    void damagedThunarFile();

private:
    // A stand-in for the program that writes its arguments into a file.
    QString makeFakeProgram(const QString &folderName);

    // Held by pointer so init can replace it, deleting the previous folder with whatever entries
    // the last test left.
    std::unique_ptr<QTemporaryDir> m_data;
    // Holds the fake programs, target folders and arguments.txt; makeFakeProgram removes the old
    // arguments.txt each time.
    QTemporaryDir m_work;
};

// Pointing XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS into the new folder keeps entries
// away from the real home; "config" holds the user's Thunar file and "xdg" the system-wide one.
void TestContextMenuEntry::init()
{
    // Assigning a new folder deletes the previous one.
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    qputenv("XDG_DATA_HOME", m_data->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_data->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", m_data->filePath(QStringLiteral("xdg")).toLocal8Bit());
}

// The script writes the argument count, then each argument on its own line, into the file named by
// PICTOLOOM_ARGS; one argument "/w/f" gives "1\n/w/f\n". The folder name becomes part of the
// program path, so awkward names test each entry's quoting.
QString TestContextMenuEntry::makeFakeProgram(const QString &folderName)
{
    const QString program = m_work.filePath(folderName) + QStringLiteral("/pictoloom");
    const QString out = m_work.filePath(QStringLiteral("arguments.txt"));
    // Removing the old output first means a later read sees only this run's arguments.
    QFile::remove(out);
    if (!writeText(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$PICTOLOOM_ARGS\"\n"))
        return {};
    // Execute permission lets the entries start the script directly.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set in this process, so the shells and scripts started by QProcess inherit it.
    qputenv("PICTOLOOM_ARGS", out.toLocal8Bit());
    return program;
}

// The first toggle writes four files in a fixed order: KDE service menu, Nautilus script, Nemo
// action, file-manager action; each holds the entry name and the full program path, and nothing
// goes under applications.
void TestContextMenuEntry::bothPresses()
{
    // The space in the path checks that every entry quotes it.
    const QString program = QStringLiteral("/opt/Pictoloom 1.7/pictoloom");
    QVERIFY(!ContextMenuEntryExists());

    QCOMPARE(ToggleContextMenuEntry(program), -1);
    QVERIFY(ContextMenuEntryExists());
    const QString d = m_data->path();
    const QStringList files = contextMenuEntryFiles();
    QCOMPARE(files, (QStringList{d + "/kio/servicemenus/Pictoloom.desktop",
                                 d + "/nautilus/scripts/Create an index with Pictoloom",
                                 d + "/nemo/actions/Pictoloom.nemo_action",
                                 d + "/file-manager/actions/Pictoloom.desktop"}));
    for (const QString &file : files) {
        const QString text = readText(file);
        QVERIFY2(text.contains(QLatin1String("Create an index with Pictoloom")), qPrintable(file));
        QVERIFY2(text.contains(QLatin1String("/opt/Pictoloom 1.7/pictoloom")), qPrintable(file));
        QVERIFY2(!text.contains(QLatin1String("applications")), qPrintable(file));
    }
    // Only the KDE file and the Nautilus script are checked for the execute bit.
    QVERIFY(QFileInfo(files[0]).isExecutable());
    QVERIFY(QFileInfo(files[1]).isExecutable());
    QVERIFY(readText(files[0]).contains(QLatin1String("Exec=\"/opt/Pictoloom 1.7/pictoloom\" %f\n")));
    QVERIFY(!QFileInfo::exists(d + QStringLiteral("/applications")));

    // The second toggle removes every file the first one wrote.
    QCOMPARE(ToggleContextMenuEntry(program), 0);
    QVERIFY(!ContextMenuEntryExists());
    for (const QString &file : files)
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
}

// An entry left with another program path still counts as present, so the toggle removes it
// instead of rewriting it; only the next toggle writes the new path.
void TestContextMenuEntry::staleEntryIsRemovedFirst()
{
    // Index 2 is the Nemo action, as listed in bothPresses.
    const QString nemo = contextMenuEntryFiles()[2];
    QVERIFY(writeText(nemo, "[Nemo Action]\nName=Create an index with Pictoloom\n"
                            "Exec=\"/old/place/pictoloom\" %F\nSelection=s\nExtensions=dir;\n"));
    QVERIFY(ContextMenuEntryExists());

    QCOMPARE(ToggleContextMenuEntry(QStringLiteral("/new/place/pictoloom")), 0);
    QVERIFY(!QFileInfo::exists(nemo));
    QVERIFY(!ContextMenuEntryExists());

    QCOMPARE(ToggleContextMenuEntry(QStringLiteral("/new/place/pictoloom")), -1);
    QVERIFY(readText(nemo).contains(QLatin1String("Exec=\"/new/place/pictoloom\" %F\n")));
    QVERIFY(!readText(nemo).contains(QLatin1String("/old/place")));
}

// The file column indexes contextMenuEntryFiles in that same order; 4 stands for Thunar, which is
// not in that list and is read from its actions file.
void TestContextMenuEntry::commandsStartTheProgram_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("folder");

    const QString blank = QStringLiteral("My Apps");
    // Quotes, dollar, backticks, percent and a backslash in the program folder must all reach the
    // program literally.
    const QString awkward = QStringLiteral("odd \"q\" $HOME `x` 'y' 100% \\ back");
    const QString target = QStringLiteral("Holiday 2024/it's \"here\"");
    QTest::newRow("KDE, blank") << 0 << blank << target;
    QTest::newRow("KDE, awkward") << 0 << awkward << target;
    QTest::newRow("Nautilus, blank") << 1 << blank << target;
    QTest::newRow("Nautilus, awkward") << 1 << awkward << target;
    QTest::newRow("Nemo, blank") << 2 << blank << target;
    QTest::newRow("FileManager-Actions, blank") << 3 << blank << target;
    QTest::newRow("FileManager-Actions, awkward") << 3 << awkward << target;

    // Thunar reads "%" followed by a letter or a blank as a field code; its file is XML.
    const QString fieldCodes = QStringLiteral("100%f %% %n &amp; <b>done");
    const QString foreign = QStringLiteral("Bilder \u00dcbersicht \u2713 \u65e5\u672c");
    // Non-ASCII characters and shell characters in the target folder check the quoting of the
    // substituted folder word.
    const QString foreignTarget = QStringLiteral("F\u00f6tos $HOME 'ä' \"ü\" \\ `id` %f");
    // Nemo puts the first file's name in for "%f" and reads "%%" as "%".
    QTest::newRow("Nemo, awkward") << 2 << awkward << target;
    QTest::newRow("Nemo, field codes") << 2 << fieldCodes << foreignTarget;
    QTest::newRow("KDE, field codes") << 0 << fieldCodes << foreignTarget;
    QTest::newRow("FileManager-Actions, field codes") << 3 << fieldCodes << foreignTarget;
    QTest::newRow("Thunar, blank") << 4 << blank << target;
    QTest::newRow("Thunar, awkward") << 4 << awkward << target;
    QTest::newRow("Thunar, field codes, markup") << 4 << fieldCodes << target;
    QTest::newRow("Thunar, non-ASCII") << 4 << foreign << foreignTarget;
}

void TestContextMenuEntry::commandsStartTheProgram()
{
    // The program is remade per row so its path carries that row's folder name.
    QFETCH(int, file);
    QFETCH(QString, programFolder);
    QFETCH(QString, folder);
    const QString program = makeFakeProgram(programFolder);
    QVERIFY(!program.isEmpty());
    const QString folderPath = m_work.filePath(folder);
    QVERIFY(QDir().mkpath(folderPath));

    // Adding must happen first; the entry files only exist after it.
    QCOMPARE(ToggleContextMenuEntry(program), -1);
    const QString entry = file < 4 ? contextMenuEntryFiles()[file] : QString();

    QProcess shell;
    // The script is run directly with no arguments; the expected single argument shows the program
    // file listed after the folder was skipped.
    if (file == 1) {
        // Nautilus: the selection comes as lines; a plain file in it is passed over.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"),
                   folderPath + QStringLiteral("\n") + program + QStringLiteral("\n"));
        shell.setProcessEnvironment(env);
        shell.start(entry, {});
    } else if (file == 4) {
        const QString command = thunarCommand(ThunarActions::actionsFile());
        QVERIFY(!command.isEmpty());
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), thunarExpanded(command, folderPath)});
    } else {
        // Nemo's entry uses "%F", the others "%f"; only the KDE case keeps quoted text as it
        // stands.
        const QChar code = file == 2 ? u'F' : u'f';
        const QuotedPercent quoted = file == 0 ? QuotedPercent::AsItStands : QuotedPercent::FieldCodes;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), expanded(execValue(readText(entry)), code, folderPath, quoted)});
    }
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);

    const QString out = m_work.filePath(QStringLiteral("arguments.txt"));
    // Polls until the script has finished writing its last line.
    QTRY_VERIFY(readText(out).endsWith(QLatin1Char('\n')));
    // Exactly one argument, the folder, must arrive, e.g. "1\n/w/Holiday\n".
    QCOMPARE(readText(out), QStringLiteral("1\n") + folderPath + QStringLiteral("\n"));
}

// A regular file where the XDG data and config folders should be makes every folder below them
// impossible to create; the toggle must throw naming the KDE service menu file and leave no entry.
void TestContextMenuEntry::unwritableDataFolder()
{
    const QString blocker = m_data->filePath(QStringLiteral("blocker"));
    QVERIFY(writeText(blocker, "not a folder"));
    qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    try {
        ToggleContextMenuEntry(QStringLiteral("/opt/pictoloom"));
        QFAIL("no error raised");
    } catch (const PictoloomError &e) {
        QCOMPARE(e.message(), QStringLiteral("Failed to set data for '%1'")
                                  .arg(blocker + QStringLiteral("/kio/servicemenus/Pictoloom.desktop")));
    }
    QVERIFY(!ContextMenuEntryExists());
}

void TestContextMenuEntry::thunarActions_data()
{
    // A null array means the file is not written at all.
    QTest::addColumn<QByteArray>("userFile");   // null: none
    QTest::addColumn<QByteArray>("systemFile"); // null: none
    QTest::addColumn<QByteArray>("added");
    // A null array means the user file must be gone after our action is removed.
    QTest::addColumn<QByteArray>("removed"); // null: no user file

    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray system = header + "<actions>\n<action>\n\t<name>Open Terminal Here</name>\n"
                                       "\t<command>exo-open --working-directory %f</command>\n"
                                       "\t<directories/>\n</action>\n</actions>\n";
    QTest::newRow("no file anywhere")
        << QByteArray() << QByteArray() << header + "<actions>\n" + OurAction + "</actions>\n"
        << QByteArray();
    // With only a system-wide file, the user file starts as a copy of it plus our action, and
    // removing our action deletes it again.
    QTest::newRow("system-wide actions only")
        << QByteArray() << system
        << QByteArray(system).insert(system.indexOf("</actions>"), OurAction) << QByteArray();
    QTest::newRow("system-wide actions and the user's own")
        << OthersActions << system
        << QByteArray(OthersActions).insert(OthersActions.indexOf("</actions>\n"), OurAction)
        << OthersActions;
    QTest::newRow("other actions, comments, odd layout")
        << OthersActions << QByteArray()
        << QByteArray(OthersActions).insert(OthersActions.indexOf("</actions>\n"), OurAction)
        << OthersActions;
    // Attributes in the other order must still be accepted and kept as written.
    const QByteArray oldThunar = "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions>\n</actions>";
    QTest::newRow("declaration as older Thunar wrote it")
        << oldThunar << QByteArray()
        << QByteArray(oldThunar).insert(oldThunar.indexOf("</actions>"), OurAction) << oldThunar;
    // A declared entity is kept as written; an id spelled through it is not ours.
    const QByteArray entity = "<!DOCTYPE actions [<!ENTITY me \"Gr\xc3\xbc\xc3\x9f" "e, mine\">]>\n"
                              "<actions><action><name>&me;</name><unique-id>&me;</unique-id></action>\n"
                              "</actions>\n";
    QTest::newRow("declared entity")
        << entity << QByteArray() << QByteArray(entity).insert(entity.indexOf("</actions>"), OurAction) << entity;
    // With no line breaks our action is still inserted right before the closing tag.
    QTest::newRow("all on one line")
        << QByteArray("<actions><action><name>a</name></action></actions>") << QByteArray()
        << "<actions><action><name>a</name></action>" + OurAction + "</actions>"
        << QByteArray("<actions><action><name>a</name></action></actions>");
    // A self-closed root is opened up to take our action; removal then deletes the file.
    QTest::newRow("empty actions element")
        << header + "<actions/>\n" << QByteArray()
        << header + "<actions>\n" + OurAction + "</actions>\n" << QByteArray();
    // Without the user's file Thunar would show the system-wide actions again.
    QTest::newRow("user's empty file hides the system-wide actions")
        << header + "<actions>\n</actions>\n" << system
        << header + "<actions>\n" + OurAction + "</actions>\n" << header + "<actions>\n</actions>\n";
}

// Our action is inserted before the last closing tag with the rest kept byte for byte, and
// removing it restores the original bytes or deletes a file that only held it.
void TestContextMenuEntry::thunarActions()
{
    QFETCH(QByteArray, userFile);
    QFETCH(QByteArray, systemFile);
    QFETCH(QByteArray, added);
    QFETCH(QByteArray, removed);
    const QString uca = ThunarActions::actionsFile();
    // The user's file lives under XDG_CONFIG_HOME as set by init.
    QCOMPARE(uca, m_data->filePath(QStringLiteral("config/Thunar/uca.xml")));
    if (!userFile.isNull())
        QVERIFY(writeText(uca, userFile));
    if (!systemFile.isNull())
        QVERIFY(writeText(m_data->filePath(QStringLiteral("xdg/Thunar/uca.xml")), systemFile));
    QVERIFY(!ContextMenuEntryExists());

    const QString program = QStringLiteral("/opt/Pictoloom/pictoloom");
    QCOMPARE(ToggleContextMenuEntry(program), -1);
    QCOMPARE(readBytes(uca), added);

    // Our action alone makes the entry present.
    for (const QString &file : contextMenuEntryFiles())
        QVERIFY(QFile::remove(file));
    QVERIFY(ContextMenuEntryExists());

    QCOMPARE(ToggleContextMenuEntry(program), 0);
    // The file exists after removal exactly when an expected text is given.
    QCOMPARE(QFileInfo::exists(uca), !removed.isNull());
    QCOMPARE(readBytes(uca), removed);
    QVERIFY(!ContextMenuEntryExists());
    // The system-wide file is only read, never changed.
    if (!systemFile.isNull())
        QCOMPARE(readBytes(m_data->filePath(QStringLiteral("xdg/Thunar/uca.xml"))), systemFile);
}

// A stale copy of our action placed between other actions is removed without touching them, and
// the next toggle adds the current one at the end.
void TestContextMenuEntry::staleThunarActionAmongOthers()
{
    const QString uca = ThunarActions::actionsFile();
    QByteArray stale = OurAction;
    stale.replace("/opt/Pictoloom/pictoloom", "/old/place/pictoloom");
    // "<action>\n" skips the first action, which is followed by "<icon>", and the comment's
    // "<action> below", so it finds the second action.
    const qsizetype second = OthersActions.indexOf("<action>\n");
    QVERIFY(writeText(uca, QByteArray(OthersActions).insert(second, stale)));
    QVERIFY(ContextMenuEntryExists());

    QCOMPARE(ToggleContextMenuEntry(QStringLiteral("/opt/Pictoloom/pictoloom")), 0);
    // Removal restores the user's file byte for byte, CRLF and comments included.
    QCOMPARE(readBytes(uca), OthersActions);

    QCOMPARE(ToggleContextMenuEntry(QStringLiteral("/opt/Pictoloom/pictoloom")), -1);
    QCOMPARE(readBytes(uca), QByteArray(OthersActions).insert(OthersActions.indexOf("</actions>\n"), OurAction));
}

// Each reason is expected inside the error message together with the file path.
void TestContextMenuEntry::damagedThunarFile_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unclosed element")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
                      "\t<name>Mine</name>\n</actions>\n")
        << QStringLiteral("line 5, column 11: Opening and ending tag mismatch.");
    QTest::newRow("cut short")
        << QByteArray(OthersActions).left(OthersActions.indexOf("<action>\n"))
        << QStringLiteral("line 7, column 1: Premature end of document.");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("line 1, column 1: Premature end of document.");
    QTest::newRow("not UTF-8")
        << QByteArray("<actions><action><name>Gr\xfc\xdf" "e</name></action></actions>\n")
        << QStringLiteral("it is not UTF-8 text");
    // An action reached only through an entity cannot be edited in place, so the file is refused.
    QTest::newRow("our action inside an entity")
        << QByteArray("<!DOCTYPE actions [<!ENTITY a \"<action><name>x</name>"
                      "<unique-id>Pictoloom-folder-entry</unique-id></action>\">]>\n"
                      "<actions>&a;\n</actions>\n")
        << QStringLiteral("its entities cannot be followed");
    QTest::newRow("other root")
        << QByteArray("<menu><action/></menu>\n") << QStringLiteral("its root element is <menu>, not <actions>");
}

// A file that cannot be read is reported and left unchanged, while the other entries are still
// written, so the entry then counts as present; the next toggle removes them and again leaves the
// file as it was.
void TestContextMenuEntry::damagedThunarFile()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, reason);
    const QString uca = ThunarActions::actionsFile();
    QVERIFY(writeText(uca, damaged));
    QVERIFY(!ContextMenuEntryExists());

    try {
        ToggleContextMenuEntry(QStringLiteral("/opt/pictoloom"));
        QFAIL("no error raised");
    } catch (const PictoloomError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot add the entry to Thunar's actions in '%1': the file "
                                             "cannot be read (%2). It was left unchanged.")
                                  .arg(uca, reason));
    }
    QCOMPARE(readBytes(uca), damaged);
    // The failure comes after the other entry files were written.
    QVERIFY(ContextMenuEntryExists());

    QCOMPARE(ToggleContextMenuEntry(QStringLiteral("/opt/pictoloom")), 0);
    QCOMPARE(readBytes(uca), damaged);
    QVERIFY(!ContextMenuEntryExists());
}

QTEST_GUILESS_MAIN(TestContextMenuEntry)
#include "tst_contextmenuentry.moc"

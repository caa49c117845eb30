#include "contextmenu/thunaractions.h"

#include "contextmenu/folderactionfiles.h"
#include "error.h"
#include "paths/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString ActionsPath = QStringLiteral("/Thunar/uca.xml");

// What Thunar writes into a file of its own.
const QString NewFile = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<actions>\n"
                                       "</actions>\n");

QString configHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.config");
}

// The system-wide copy Thunar reads while the user has no file of their own.
QString systemFile()
{
    QString configured = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (configured.isEmpty())
        configured = QStringLiteral("/etc/xdg");
    for (const QString &dir : configured.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir) && QFileInfo(dir + ActionsPath).isFile())
            return dir + ActionsPath;
    }
    return {};
}

// The text of a file, which Thunar reads as UTF-8 only; PictoloomError with the
// reason when it cannot be used. Editing it as a QString
// gives back the same bytes only when it is valid UTF-8.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictoloomError(file.errorString());
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        throw PictoloomError(QStringLiteral("it is not UTF-8 text"));
    return text;
}

struct Span
{
    qsizetype begin;
    qsizetype end;
};

// Where our actions stand in a file, and where a new one goes.
struct Layout
{
    QList<Span> ours;
    // Where "</actions>" starts; for an empty "<actions/>", where its "/>" starts.
    qsizetype insertAt = -1;
    bool emptyRoot = false;
};

// Thunar's parser skips the XML declaration, and older Thunar wrote it as
// <?xml encoding="UTF-8" version="1.0"?>, which a strict XML reader refuses.
// Blanked out to the same length, it keeps every offset in place.
QString withoutDeclaration(QString text)
{
    if (!text.startsWith(QLatin1String("<?xml")))
        return text;
    const qsizetype end = text.indexOf(QLatin1String("?>"));
    if (end >= 0)
        text.replace(0, end + 2, QString(end + 2, QLatin1Char(' ')));
    return text;
}

Layout parse(const QString &text, const QString &uniqueId)
{
    // The reader tells where each tag ends; a tag starts at the last "<" before
    // its end, as "<" cannot stand inside a tag.
    QXmlStreamReader reader(withoutDeclaration(text));
    Layout layout;
    int depth = 0;
    qsizetype actionBegin = -1;
    qsizetype rootStartEnd = -1;
    bool inId = false;
    QString id;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const qsizetype end = reader.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && reader.name() != QLatin1String("actions"))
                throw PictoloomError(QStringLiteral("its root element is <%1>, not <actions>")
                                         .arg(reader.name()));
            if (depth == 1)
                rootStartEnd = end;
            if (depth == 2 && reader.name() == QLatin1String("action")) {
                actionBegin = text.lastIndexOf(QLatin1Char('<'), end - 1);
                id.clear();
            }
            inId = depth == 3 && reader.name() == QLatin1String("unique-id");
        } else if (token == QXmlStreamReader::Characters && inId) {
            id += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            inId = false;
            if (depth == 2 && reader.name() == QLatin1String("action") && id == uniqueId)
                layout.ours.append({actionBegin, end});
            if (depth == 1) {
                layout.emptyRoot = end == rootStartEnd;
                layout.insertAt = layout.emptyRoot ? end - 2 : text.lastIndexOf(QLatin1Char('<'), end - 1);
            }
            --depth;
        }
    }
    if (reader.hasError())
        throw PictoloomError(QStringLiteral("line %1, column %2: %3")
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber() + 1)
                                 .arg(reader.errorString()));
    // Entities declared in the file would shift the reader's offsets.
    const bool spansHold = std::all_of(layout.ours.cbegin(), layout.ours.cend(), [&](const Span &span) {
        return QStringView(text).mid(span.begin).startsWith(QLatin1String("<action"))
            && text[span.end - 1] == u'>';
    });
    const QLatin1String tail = layout.emptyRoot ? QLatin1String("/>") : QLatin1String("</actions");
    if (!spansHold || !QStringView(text).mid(layout.insertAt).startsWith(tail))
        throw PictoloomError(QStringLiteral("its entities cannot be followed"));
    return layout;
}

// The text of an XML element; the tab and line breaks as references, so that
// no reader changes them.
QString xmlText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'\t': out += QLatin1String("&#9;"); break;
        case u'\n': out += QLatin1String("&#10;"); break;
        case u'\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

// Laid out as Thunar writes its own actions.
QString actionElement(const QString &programPath, const QString &uniqueId, const QString &caption)
{
    return QStringLiteral("<action>\n"
                          "\t<icon>image-x-generic</icon>\n"
                          "\t<name>%1</name>\n"
                          "\t<unique-id>%2</unique-id>\n"
                          "\t<command>%3</command>\n"
                          "\t<description>%1</description>\n"
                          "\t<patterns>*</patterns>\n"
                          "\t<directories/>\n"
                          "</action>\n")
        .arg(xmlText(caption), xmlText(uniqueId), xmlText(ThunarActions::command(programPath)));
}

// The text without our actions, each with the line break that follows it, which
// add() wrote with it. Returns how many characters went before `before`.
qsizetype takeOut(QString &text, const QList<Span> &spans, qsizetype before)
{
    qsizetype removed = 0;
    for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
        qsizetype end = span->end;
        if (end < text.size() && text[end] == u'\n')
            ++end;
        text.remove(span->begin, end - span->begin);
        if (span->begin < before)
            removed += end - span->begin;
    }
    return removed;
}

// What Thunar shows when the user has no file: the system-wide copy, or no
// actions at all, as in a new file.
QByteArray withoutUserFile()
{
    const QString system = systemFile();
    QFile file(system);
    if (!system.isEmpty() && file.open(QIODevice::ReadOnly))
        return file.readAll();
    return NewFile.toUtf8();
}

} // namespace

namespace ThunarActions {

QString actionsFile()
{
    return configHome() + ActionsPath;
}

QString command(const QString &programPath)
{
    QString word = FolderActionFiles::shellWord(programPath);
    word.replace(QLatin1Char('%'), QLatin1String("%%"));
    return word + QStringLiteral(" %f");
}

bool contains(const QString &uniqueId)
{
    const QString own = actionsFile();
    const QString path = QFileInfo::exists(own) ? own : systemFile();
    if (path.isEmpty())
        return false;
    try {
        return !parse(readText(path), uniqueId).ours.isEmpty();
    } catch (const PictoloomError &) {
        return false;
    }
}

void add(const QString &programPath, const QString &uniqueId, const QString &caption)
{
    const QString path = actionsFile();
    QString text = NewFile;
    Layout layout;
    try {
        if (QFileInfo::exists(path)) {
            text = readText(path);
            layout = parse(text, uniqueId);
        } else {
            // Thunar shows the system-wide actions until the user has a file;
            // starting from them keeps them in the menu.
            const QString system = systemFile();
            try {
                text = system.isEmpty() ? NewFile : readText(system);
                layout = parse(text, uniqueId);
            } catch (const PictoloomError &) {
                text = NewFile;
                layout = parse(text, uniqueId);
            }
        }
    } catch (const PictoloomError &damaged) {
        throw PictoloomError(QStringLiteral("Cannot add the entry to Thunar's actions in '%1': "
                                            "the file cannot be read (%2). It was left unchanged.")
                                 .arg(path, damaged.message()));
    }

    const qsizetype at = layout.insertAt - takeOut(text, layout.ours, layout.insertAt);
    const QString element = actionElement(programPath, uniqueId, caption);
    if (layout.emptyRoot)
        text.replace(at, 2, QStringLiteral(">\n") + element + QStringLiteral("</actions>"));
    else
        text.insert(at, element);

    const PictoloomError failed(QStringLiteral("Failed to set data for '%1'").arg(path));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw failed;
    try {
        WriteFileAtomically(path, text.toUtf8());
    } catch (const PictoloomError &) {
        throw failed;
    }
}

bool remove(const QString &uniqueId)
{
    const QString path = actionsFile();
    if (!QFileInfo(path).isFile())
        return true;
    QString text;
    Layout layout;
    try {
        text = readText(path);
        layout = parse(text, uniqueId);
    } catch (const PictoloomError &) {
        return true;
    }
    if (layout.ours.isEmpty())
        return true;

    takeOut(text, layout.ours, layout.insertAt);
    const QByteArray bytes = text.toUtf8();
    if (bytes == withoutUserFile())
        return QFile::remove(path);
    try {
        WriteFileAtomically(path, bytes);
    } catch (const PictoloomError &) {
        return false;
    }
    return true;
}

} // namespace ThunarActions

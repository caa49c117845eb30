/*
 * Produces the text of each file manager's folder action, with escaping layered to match how each
 * format is read back. doubleQuoted wraps an argument for Exec-style parsers, desktopString then
 * escapes it as a desktop-entry value, and shellWord quotes it for a POSIX shell. The builders
 * fill their templates with one multi-argument arg() call, which substitutes in a single pass, so
 * a "%1" inside a caption is not replaced again.
 */
#include "contextmenu/folderactionfiles.h"

namespace {

// The escapes of a desktop-entry string value.
QString desktopString(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Double quotes with " ` $ \ escaped, the quoting both desktop entries and
// the shell-like parsers of the file managers undo.
QString doubleQuoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

namespace FolderActionFiles {

QString desktopExecArgument(const QString &argument)
{
    // Quoting comes before the string escapes because a reader undoes the string escapes first:
    // for /a$b the steps give "/a\$b" and then "/a\\$b" in the file.
    QString quoted = doubleQuoted(argument);
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return desktopString(quoted);
}

QString kioExecArgument(const QString &argument)
{
    return desktopString(doubleQuoted(argument));
}

QString shellWord(const QString &text)
{
    QString out = text;
    // Each apostrophe closes the quote, adds an escaped apostrophe and reopens the quote, so it's
    // becomes 'it'\''s'.
    out.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString kdeServiceMenu(const QString &programPath, const QString &entryName,
                       const QString &caption)
{
    // Actions= names the group [Desktop Action <entryName>] below, and %f is left outside the
    // quoting so the menu fills in the one folder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "ServiceTypes=KonqPopupMenu/Plugin\n"
                          "MimeType=inode/directory;\n"
                          "Actions=%1;\n"
                          "X-KDE-Priority=TopLevel\n"
                          "\n"
                          "[Desktop Action %1]\n"
                          "Name=%2\n"
                          "Icon=image-x-generic\n"
                          "Exec=%3 %f\n")
        .arg(entryName, desktopString(caption), kioExecArgument(programPath));
}

// The caption goes on a shell comment line, so its line breaks become spaces; a break would end
// the comment and run the rest as commands. Each folder is started in the background so the loop
// does not wait for the program.
QString nautilusScript(const QString &programPath, const QString &caption)
{
    // Nautilus offers scripts for every selection and hands it over one path
    // per line; only folders are meant.
    return QStringLiteral("#!/bin/sh\n"
                          "# %1\n"
                          "program=%2\n"
                          "printf '%s\\n' \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" |\n"
                          "while IFS= read -r folder; do\n"
                          "    if [ -d \"$folder\" ]; then\n"
                          "        \"$program\" \"$folder\" &\n"
                          "    fi\n"
                          "done\n")
        .arg(QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')), shellWord(programPath));
}

QString nemoAction(const QString &programPath, const QString &caption)
{
    // Nemo puts the selected path in with its own escapes; Quote=double
    // encloses it. Nemo reads "%" plus a letter as a field code and "%%" as
    // "%", as desktop entries do.
    return QStringLiteral("[Nemo Action]\n"
                          "Name=%1\n"
                          "Comment=%1\n"
                          "Exec=%2 %F\n"
                          "Icon-Name=image-x-generic\n"
                          "Selection=s\n"
                          "Extensions=dir;\n"
                          "Quote=double\n")
        .arg(desktopString(caption), desktopExecArgument(programPath));
}

QString fileManagerAction(const QString &programPath, const QString &entryName,
                          const QString &caption)
{
    // Profiles= links to the [X-Action-Profile <entryName>] group, whose SelectionCount value "=1"
    // limits the action to a single selected folder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Action\n"
                          "Name=%2\n"
                          "Tooltip=%2\n"
                          "Icon=image-x-generic\n"
                          "Profiles=%1;\n"
                          "\n"
                          "[X-Action-Profile %1]\n"
                          "Name=%2\n"
                          "MimeTypes=inode/directory;\n"
                          "SelectionCount==1\n"
                          "Exec=%3 %f\n")
        .arg(entryName, desktopString(caption), desktopExecArgument(programPath));
}

} // namespace FolderActionFiles

// The program's side of tools/filemanager-check.sh, which drives real file
// managers:
//   filemanager_probe entry <program>  adds or removes the folder entry for
//                                      <program>, as the window's button does
//                                      for its own file; prints "added" or
//                                      "removed"
//   filemanager_probe clipboard        prints the formats on the clipboard,
//                                      then each file the clipboard watch
//                                      would add, one per line in <>

#include "clipboard/clipboardfiles.h"
#include "contextmenu/contextmenuentry.h"
#include "error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

namespace {

int toggleEntry(const QString &program)
{
    try {
        std::puts(ToggleContextMenuEntry(program) != 0 ? "added" : "removed");
    } catch (const PictoloomError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}

int printClipboardFiles()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data)
        std::printf("formats: %s\n", qPrintable(data->formats().join(QLatin1Char(' '))));
    for (const QString &path : clipboardFilePaths(data))
        std::printf("<%s>\n", path.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("entry"))
        return toggleEntry(args[2]);
    if (args.size() == 2 && args[1] == QLatin1String("clipboard"))
        return printClipboardFiles();
    std::fprintf(stderr, "usage: filemanager_probe entry <program> | clipboard\n");
    return 2;
}

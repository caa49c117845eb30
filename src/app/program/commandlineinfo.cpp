/*
 * Answers --help, -h and --version on standard output before the window starts, and leaves every
 * other first argument to the window.
 */
#include "program/commandlineinfo.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

const char Usage[] =
    "Usage: pictoloom [FOLDER]\n"
    "Opens the Pictoloom window, which makes an index picture (a contact sheet) of\n"
    "picture files and an image-map page whose areas open each picture.\n"
    "\n"
    "  FOLDER      the source folder, ready for \"Add files\"\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "pictoloom-sheet makes the same index without a window; see pictoloom-sheet --help.\n";

} // namespace

std::optional<int> AnswerInformationRequest(int argc, char *argv[])
{
    // A directory is checked first, so a folder named like an option is still opened.
    if (argc < 2 || QFileInfo(QString::fromLocal8Bit(argv[1])).isDir())
        return std::nullopt;
    const char *argument = argv[1];
    // -h prints the same text as --help.
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (std::strcmp(argument, "--version") == 0) {
        std::printf("pictoloom %s\n", PICTOLOOM_VERSION_STRING);
        return 0;
    }
    return std::nullopt;
}

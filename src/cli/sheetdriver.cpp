/*
 * Runs the sheet tool from its arguments: parses them, prints help, version or usage errors, and
 * hands a valid job to a single sheet run or a per-folder run, mapping each outcome and error to
 * an exit code.
 */
#include "sheetdriver.h"

#include "eachfolder.h"
#include "error.h"
#include "paths/localpath.h"
#include "sheetcommandline.h"
#include "sheetrun.h"
#include "toolmessage.h"

#include <cstdio>

namespace SheetDriver {

void silenceToolkitNotices()
{
    // Installing a null handler restores Qt's default handler and returns the previous one.
    // Because this is static it is captured only on the first call.
    static const QtMessageHandler toolkitHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        // Only critical and fatal messages reach the captured handler; all the others are dropped.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            toolkitHandler(type, context, message);
    });
}

QStringList nativeArguments(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0] is kept because the parser skips the first element as the program name.
    for (int i = 0; i < argc; ++i)
        arguments.append(LocalPath::fromNative(QByteArray(argv[i])));
    return arguments;
}

int run(const QStringList &arguments)
{
    const SheetCommandLine commandLine = parseSheetCommandLine(arguments);
    switch (commandLine.outcome) {
    case SheetCommandLine::ShowHelp:
    case SheetCommandLine::ShowVersion:
        std::fputs(commandLine.text.toUtf8().constData(), stdout);
        if (!commandLine.text.endsWith(QLatin1Char('\n')))
            std::fputc('\n', stdout);
        return Success;
    case SheetCommandLine::UsageError:
        printToolError(commandLine.text);
        std::fputs("Try 'pictoloom-sheet --help' for more information.\n", stderr);
        return BadUsage;
    case SheetCommandLine::Run:
        break;
    }
    try {
        const SheetJob &job = commandLine.job;
        // An empty each-folder root means a run of the sources.
        return job.eachFolder.root.isEmpty() ? runSheetJob(job) : runEachFolder(job);
    } catch (const PictoloomError &error) {
        printToolError(error.message());
    } catch (const std::exception &error) {
        printToolError(ExceptionText(error));
    }
    return Failure;
}

} // namespace SheetDriver

// Times one full scan of a folder tree with the list on this thread, as the
// window has it, and how long this thread ever went without serving its events;
// then the bare walk on this thread, as pictoloom-sheet runs it.

#include "ListFiles/folderwalk.h"
#include "ListFiles/listfiles.h"
#include "eventgap.h"
#include "paths/localpath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_bench FOLDER [EXTENSIONS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString extensions = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("*");

    QObject receiver;
    QStringList list;
    QElapsedTimer clock;
    qint64 scanMs = 0;

    EventGapMeter gaps;

    clock.start();
    gaps.start();
    new tListFiles(
        folder, {&receiver, [&](const QString &path) { list.append(path); }}, extensions, true,
        true, [&] {
            scanMs = clock.elapsed();
            QCoreApplication::quit();
        });
    app.exec();

    QStringList walked;
    clock.restart();
    WalkFolder(
        LocalPath::toNative(folder), {extensions, true, true},
        [&](const QString &path) {
            walked.append(path);
            return true;
        },
        {});
    const qint64 walkMs = clock.elapsed();

    std::printf("files %lld\nscan_ms %lld\nlongest_event_gap_ms %lld\nwalk_ms %lld\n",
                static_cast<long long>(list.size()), static_cast<long long>(scanMs),
                static_cast<long long>(gaps.longestMs()), static_cast<long long>(walkMs));
    return 0;
}

/*
 * Gives file modification times, and the newest time among the settings that shape a folder run's
 * sheets. settingsChanged writes a one-setting-per-line record into the output folder, but only
 * when it differs from the stored one. That way the record's own time marks the last change of
 * settings. It then returns the latest of that time and the times of the settings file, the
 * background image and the default image.
 */
#include "runstamp.h"

#include "paths/atomicfile.h"
#include "paths/localpath.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>

namespace {

// Everything that shapes a folder's sheet and page, one setting a line.
QByteArray optionsRecord(const SheetJob &job)
{
    const SheetOptions &o = job.options;
    const ThumbnailSettings &t = job.thumbnails;
    const ExtraOptions &e = job.extras;
    QStringList lines{
        QStringLiteral("sheet %1 %2 %3 %4 %5").arg(o.width).arg(o.columns).arg(o.sides).arg(o.spacer).arg(job.quality),
        QStringLiteral("header ") + o.header,
        QStringLiteral("header font %1 %2").arg(o.headerFont.toString(), o.headerColor.name()),
        QStringLiteral("background %1 %2 %3").arg(o.backColor.name()).arg(o.useBackImage).arg(o.backImage),
        QStringLiteral("window font ") + o.windowFont.toString(),
        QStringLiteral("default image ") + o.defaultImage,
        QStringLiteral("extensions ") + job.extensions,
        QStringLiteral("thumbnails %1 %2 %3 %4 %5 %6 %7 %8")
            .arg(t.addNumbers).arg(t.copyFiles).arg(t.saveFolder).arg(t.doResize).arg(t.imageSize)
            .arg(t.autoDisplay).arg(t.popWidth).arg(t.popHeight),
        QStringLiteral("map %1").arg(job.writeMap),
        QStringLiteral("extras %1 %2 %3 %4").arg(int(e.captions)).arg(int(e.order)).arg(e.paging).arg(e.rowsPerSheet),
    };
    // Lines end in a newline and the text is in the local encoding, the same form the stored file
    // is compared in.
    return LocalPath::toNative(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable record reads as empty, which never equals a built record, so it gets
    // written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

FileTime modificationTime(const QString &path)
{
    struct stat info {};
    if (::stat(LocalPath::toNative(path).constData(), &info) != 0)
        return {};
    // Nanoseconds are kept, so two writes within one second still compare in order.
    return {true, int64_t(info.st_mtim.tv_sec), int64_t(info.st_mtim.tv_nsec)};
}

FileTime settingsChanged(const SheetJob &job)
{
    const QString record = job.eachFolder.outDir + QStringLiteral("/.pictoloom-sheet-options");
    const QByteArray options = optionsRecord(job);
    // Unchanged settings leave the record and its old time alone, so existing sheets can still
    // count as up to date.
    if (contentOf(record) != options)
        WriteFileAtomically(record, options);

    FileTime latest = modificationTime(record);
    // The background image counts only while useBackImage is set, and empty paths are skipped.
    for (const QString &input : {job.settingsPath, job.options.useBackImage ? job.options.backImage : QString(),
                                 job.options.defaultImage}) {
        if (!input.isEmpty())
            latest = std::max(latest, modificationTime(input));
    }
    return latest;
}

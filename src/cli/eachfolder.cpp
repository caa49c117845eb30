#include "eachfolder.h"

#include "compose/sheetpaging.h"
#include "error.h"
#include "folderindexpage.h"
#include "foldertree.h"
#include "mappage/mappage.h"
#include "paths/atomicfile.h"
#include "paths/fileprobe.h"
#include "paths/pathrules.h"
#include "picture/jpegcodec.h"
#include "runstamp.h"
#include "sheetdriver.h"
#include "sheetrun.h"
#include "toolmessage.h"

#include <QDir>

#include <algorithm>

using namespace SheetDriver;

namespace {

const QString ThumbnailFolder = QStringLiteral("thumbnails");

QString thumbnailPath(const QString &outDir, const QString &name)
{
    return outDir + QLatin1Char('/') + ThumbnailFolder + QLatin1Char('/') + name + QStringLiteral(".jpg");
}

// The first thumbnail of a sheet, cut out of it for the index page.
void keepFirstThumbnail(const QImage &sheet, const TMapRecs &records, const QString &path)
{
    if (records.isEmpty())
        return;
    const TMapRec &first = records.first();
    JpegCodec::writeFile(sheet.copy(first.Left, first.Top, first.Width, first.Height), 90, path);
}

// How many sheets the folder's run makes: one, or with paging as many as its
// rows need; 0 when not even one row fits (the run then says why).
int sheetsOf(const TreeFolder &folder, const SheetJob &job)
{
    const int files = int(folder.files.size());
    const int perSheet = FilesPerSheet(job.options, job.extras, files);
    return perSheet > 0 ? int(SplitIntoSheets(files, perSheet).size()) : 0;
}

// Up to date: every sheet of the folder, every page and the thumbnail are
// there, and each sheet is newer than everything it was made from. Each sheet
// is looked at, not only the first: a run stopped between two sheets of a
// paged folder leaves the later ones missing or older than the pictures.
bool upToDate(const TreeFolder &folder, const QString &sheetPath, const SheetJob &job, FileTime settingsTime)
{
    if (!modificationTime(thumbnailPath(job.eachFolder.outDir, folder.name)).exists)
        return false;
    const int sheets = sheetsOf(folder, job);
    if (sheets == 0)
        return false;
    FileTime oldest;
    for (int index = 0; index < sheets; ++index) {
        const QString sheet = SheetPath(sheetPath, index);
        const FileTime time = modificationTime(sheet);
        if (!time.exists || (job.writeMap && !modificationTime(MapPage::pagePath(sheet)).exists))
            return false;
        if (index == 0 || time < oldest)
            oldest = time;
    }
    if (!(settingsTime < oldest) || !(modificationTime(folder.path) < oldest))
        return false;
    return std::all_of(folder.files.cbegin(), folder.files.cend(),
                       [&](const QString &file) { return modificationTime(file) < oldest; });
}

void ensureFolder(const QString &path)
{
    if (pathKind(path) == PathKind::Folder)
        return;
    if (!QDir().mkpath(path) || pathKind(path) != PathKind::Folder)
        throw cannotCreate(path, QStringLiteral("The folder cannot be made."));
}

// One folder's sheet, as a classic run of that folder would make it.
int redo(const TreeFolder &folder, const SheetJob &job)
{
    SheetJob one = job;
    one.sources = {folder.path};
    one.subFolders = false;
    one.subject = folder.path;
    one.sheetPath = job.eachFolder.outDir + QLatin1Char('/') + folder.name + QStringLiteral(".jpg");
    const QString thumbnail = thumbnailPath(job.eachFolder.outDir, folder.name);
    return runSheetJob(one, [&thumbnail](const QImage &sheet, const TMapRecs &records) {
        keepFirstThumbnail(sheet, records, thumbnail);
    });
}

} // namespace

int runEachFolder(const SheetJob &job)
{
    const EachFolderJob &each = job.eachFolder;
    ensureFolder(each.outDir);
    ensureFolder(each.outDir + QLatin1Char('/') + ThumbnailFolder);
    const FileTime settingsTime = settingsChanged(job);

    const QList<TreeFolder> folders = foldersWithPictures(each.root, job.extensions, each.outDir);
    if (folders.isEmpty() && !each.onlyOne) {
        // As a run of one folder without pictures: an empty index would hide the mistake.
        printToolError(QStringLiteral("%1: no picture files found in the folder or below it (extensions \"%2\")")
                           .arg(each.root, job.extensions));
        return Failure;
    }
    int status = Success;
    for (const TreeFolder &folder : folders) {
        if (each.onlyOne && folder.relative != each.only)
            continue;
        const QString sheetPath = each.outDir + QLatin1Char('/') + folder.name + QStringLiteral(".jpg");
        if (!each.force && upToDate(folder, sheetPath, job, settingsTime))
            continue;
        try {
            if (redo(folder, job) != Success)
                status = Failure;
        } catch (const PictoloomError &error) {
            printToolError(QStringLiteral("%1: %2").arg(folder.path, error.message()));
            status = Failure;
        } catch (const std::exception &error) {
            // Out of memory on one folder's sheet need not end the others'.
            printToolError(QStringLiteral("%1: %2").arg(folder.path, ExceptionText(error)));
            status = Failure;
        }
    }
    if (!each.onlyOne)
        writeFolderIndex(each.outDir, PathRules::fileNamePart(each.root), folders, job.writeMap);
    return status;
}

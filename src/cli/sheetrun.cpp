#include "sheetrun.h"

#include "compose/indexcomposer.h"
#include "compose/sheetpaging.h"
#include "error.h"
#include "mappage/earliersheets.h"
#include "mappage/mappage.h"
#include "mappage/pagedsave.h"
#include "mappage/sheetwithpage.h"
#include "outputguard.h"
#include "paths/fileprobe.h"
#include "paths/localpath.h"
#include "pdf/sheetpdf.h"
#include "picture/jpegcodec.h"
#include "placeholderimage.h"
#include "progressbar.h"
#include "sheetdriver.h"
#include "sourcecollector.h"
#include "thumbnail/thumbnail.h"
#include "toolmessage.h"

#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <optional>

using namespace SheetDriver;

namespace {

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Finding out that the sheet cannot be written only after composing thousands
// of thumbnails would waste the whole run.
void checkSheetFolder(const QString &sheetPath)
{
    const QString folder = folderOf(sheetPath);
    int error = 0;
    switch (pathKind(folder)) {
    case PathKind::Missing:
        error = ENOENT;
        break;
    case PathKind::File:
        error = ENOTDIR;
        break;
    case PathKind::Folder:
        if (::access(LocalPath::toNative(folder).constData(), W_OK | X_OK) != 0)
            error = errno;
        break;
    }
    if (error != 0)
        throw cannotCreate(sheetPath, systemReason(error));
}

// What the footer names: the first folder among the sources, else the first file's folder.
QString footerFolder(const QStringList &sources)
{
    for (const QString &source : sources)
        if (pathKind(source) == PathKind::Folder)
            return source;
    return folderOf(sources.first());
}

// The built-in default image lives in a temporary folder during the run and is
// written beside the sheet only when the page has to link to it.
class Placeholder
{
public:
    QString path() const { return m_folder.filePath(QStringLiteral("default.jpg")); }

    void write() const
    {
        if (!m_folder.isValid())
            throw PictoloomError(QStringLiteral("Cannot create a temporary folder. %1").arg(m_folder.errorString()));
        JpegCodec::writeFile(PlaceholderImage::picture(), 90, path());
    }

    // Points the records that open the placeholder at a copy beside the sheet.
    void keepFor(const QString &sheetPath, TMapRecs &records) const
    {
        const QString beside = PlaceholderImage::besideSheet(sheetPath);
        bool written = false;
        for (TMapRec &record : records) {
            if (record.FileName != path())
                continue;
            if (!written)
                JpegCodec::writeFile(PlaceholderImage::picture(), 90, beside);
            written = true;
            record.FileName = beside;
        }
    }

private:
    QTemporaryDir m_folder;
};

// The run's errors name its subject when it is one of several (a folder of a tree).
void reportError(const SheetJob &job, const QString &message)
{
    printToolError(job.subject.isEmpty() ? message : job.subject + QStringLiteral(": ") + message);
}

// A run that wrote fewer sheets than an earlier one under the same name. What
// the user named or the run drew stays, whatever it looks like.
void removeLaterSheetsOfEarlierRun(const SheetJob &job, int sheets, const QStringList &files)
{
    if (job.sheetPath.isEmpty())
        return;
    for (const QString &failure : removeEarlierLaterSheets(job.sheetPath, sheets, files + job.sources))
        reportError(job, failure);
}

// A run of several sheets, or one written also (or only) as a PDF.
int writeSheets(const QStringList &files, const SheetJob &job, const ComposeCallbacks &callbacks,
                const Placeholder *placeholder, ProgressBar &progress, const FirstSheetSeen &firstSheet)
{
    std::optional<SheetPdf> pdf;
    if (!job.pdfPath.isEmpty())
        pdf.emplace(job.pdfPath, job.extras.pdf);
    const auto sink = [&](const PagedSheet &paged) {
        if (paged.index == 0 && firstSheet)
            firstSheet(paged.sheet, paged.records);
        if (pdf)
            pdf->addSheet(paged.sheet, CaptionsFor(files, job.options, paged.slice));
        if (job.sheetPath.isEmpty())
            return;
        TMapRecs records = paged.records;
        if (job.writeMap && placeholder)
            placeholder->keepFor(job.sheetPath, records);
        MapPage::SavePagedSheet(job.sheetPath, paged.index, paged.count, paged.sheet, job.quality,
                                job.writeMap ? &records : nullptr);
    };
    const PagedResult result = ComposeSheets(files, job.options, job.extras, callbacks, sink);
    progress.finish();
    if (!result.error.isEmpty() || result.sheets == 0) {
        reportError(job, result.error.isEmpty() ? QStringLiteral("no index picture was made") : result.error);
        return Failure;
    }
    if (pdf)
        pdf->finish();
    removeLaterSheetsOfEarlierRun(job, result.sheets, files);
    return Success;
}

// The later sheets of an earlier paged run, found among files.
QStringList laterSheets(const QString &sheetPath, const QStringList &files)
{
    QStringList later;
    if (sheetPath.isEmpty())
        return later;
    const QSet<QString> found(files.cbegin(), files.cend());
    for (int index = 1; pathKind(SheetPath(sheetPath, index)) == PathKind::File; ++index) {
        if (found.contains(SheetPath(sheetPath, index)))
            later.append(SheetPath(sheetPath, index));
    }
    return later;
}

} // namespace

int runSheetJob(SheetJob job, const FirstSheetSeen &firstSheet)
{
    QStringList outputs;
    for (const QString &output : {job.sheetPath, job.pdfPath}) {
        if (output.isEmpty())
            continue;
        checkSheetFolder(output);
        outputs.append(output);
    }
    if (!job.sheetPath.isEmpty())
        outputs.append(PlaceholderImage::besideSheet(job.sheetPath));
    QStringList leftOut;
    QStringList files =
        collectPictureFiles(job.sources, job.extensions, job.subFolders, outputs, leftOut, job.extras.order);
    if (job.extras.paging) {
        // An earlier paged run's later sheets in a source folder are no pictures of this one.
        const QStringList later = laterSheets(job.sheetPath, files);
        for (const QString &sheet : later)
            files.removeAll(sheet);
        leftOut += later;
        outputs += later;
    }
    if (files.isEmpty()) {
        reportError(job,
                    QStringLiteral("no picture files found in the sources (extensions \"%1\")").arg(job.extensions));
        return Failure;
    }
    const QString firstOutput = job.sheetPath.isEmpty() ? job.pdfPath : job.sheetPath;
    checkOutputsSpareTheSources(outputs, files, leftOut, MapPage::pagePath(firstOutput));
    const QString refusal = job.extras.paging ? PagedRefusal(job.options, job.extras, int(files.size()))
                                              : SheetRefusal(job.options, int(files.size()));
    if (!refusal.isEmpty()) {
        const SheetOptions &o = job.options;
        reportError(job, QStringLiteral("--width %1 --cols %2 --sides %3 --space %4: %5")
                           .arg(o.width).arg(o.columns).arg(o.sides).arg(o.spacer).arg(refusal));
        return BadUsage;
    }

    std::optional<Placeholder> placeholder;
    if (job.options.defaultImage.isEmpty()) {
        placeholder.emplace();
        placeholder->write();
        job.options.defaultImage = placeholder->path();
    }

    ProgressBar progress(int(files.size()), !job.quiet);
    const FooterSettings footer{job.options.sides, footerFolder(job.sources)};
    ComposeCallbacks callbacks;
    callbacks.thumbnailSettings = [&job] { return job.thumbnails; };
    callbacks.footerSettings = [&footer] { return footer; };
    callbacks.thumbnailPlaced = [&progress] { progress.step(); };
    if (!job.quiet) {
        callbacks.loadProblem = [&progress](const QString &path, const QString &reason) {
            progress.printLine("File loading problem: " + LocalPath::toNative(path) + ", " + reason.toUtf8());
        };
    }

    if (job.extras.paging || !job.pdfPath.isEmpty())
        return writeSheets(files, job, callbacks, placeholder ? &*placeholder : nullptr, progress, firstSheet);

    TMapRecs records;
    const ComposeResult result = ComposeIndex(files, job.options, records, callbacks);
    progress.finish();
    if (!result.error.isEmpty() || result.sheet.isNull()) {
        reportError(job, result.error.isEmpty() ? QStringLiteral("no index picture was made") : result.error);
        return Failure;
    }

    if (firstSheet)
        firstSheet(result.sheet, records);
    if (job.writeMap && placeholder)
        placeholder->keepFor(job.sheetPath, records);
    MapPage::SaveSheetWithPage(job.sheetPath, result.sheet, job.quality, job.writeMap ? &records : nullptr);
    removeLaterSheetsOfEarlierRun(job, 1, files);
    return Success;
}

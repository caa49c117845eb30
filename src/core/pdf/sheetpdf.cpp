#include "pdf/sheetpdf.h"

#include "error.h"
#include "paths/atomicfile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

QPageLayout pageLayoutFor(const PdfPageSettings &settings)
{
    const QPageSize size(settings.size == PdfPageSettings::Size::Letter ? QPageSize::Letter : QPageSize::A4);
    const auto orientation = settings.orientation == PdfPageSettings::Orientation::Landscape
        ? QPageLayout::Landscape
        : QPageLayout::Portrait;
    const double margin = std::max(0.0, settings.marginMm);
    return QPageLayout(size, orientation, QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

// The largest font that sets text within box, so a selected name
// covers its caption and never reaches past the sheet.
QFont fontFitting(const QString &text, const QRect &box)
{
    QFont font;
    font.setPixelSize(std::max(1, box.height() * 4 / 5));
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    if (advance > box.width() && advance > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * box.width() / advance)));
    return font;
}

} // namespace

// The document is built in memory and staged as a whole, so an older file of
// that name is replaced only by a complete one.
struct SheetPdf::Document
{
    QString path;
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QPdfWriter writer{&buffer};
    QPainter painter;
    int pages = 0;
};

SheetPdf::SheetPdf(const QString &path, const PdfPageSettings &settings) : m_document(std::make_unique<Document>())
{
    m_document->path = path;
    m_document->buffer.open(QIODevice::WriteOnly);
    m_document->writer.setCreator(QStringLiteral("Pictoloom"));
    m_document->writer.setTitle(QStringLiteral("Created by Pictoloom"));
    m_document->writer.setPageLayout(pageLayoutFor(settings));
}

SheetPdf::~SheetPdf()
{
    if (m_document->painter.isActive())
        m_document->painter.end();
}

void SheetPdf::addSheet(const QImage &sheet, const SheetCaptions &captions)
{
    Document &d = *m_document;
    if (d.pages == 0) {
        if (!d.painter.begin(&d.writer))
            throw cannotCreate(d.path, QStringLiteral("The PDF writer could not start."));
    } else {
        d.writer.newPage();
    }
    ++d.pages;
    if (sheet.isNull())
        return;

    // The painter's origin is the printable area's top-left corner. The sheet
    // fills the printable width unless that would take it past the bottom.
    const QRect printable = d.writer.pageLayout().paintRectPixels(d.writer.resolution());
    const qreal scale = std::min(qreal(printable.width()) / sheet.width(), qreal(printable.height()) / sheet.height());
    d.painter.save();
    d.painter.scale(scale, scale);
    // Text first, then the picture over it: the names stay in the page's text
    // for selecting and searching, and the page looks like the sheet.
    d.painter.setPen(Qt::black);
    for (const SheetCaption &caption : captions) {
        if (caption.text.isEmpty() || caption.box.isEmpty())
            continue;
        d.painter.setFont(fontFitting(caption.text, caption.box));
        d.painter.drawText(caption.box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption.text);
    }
    d.painter.drawImage(QPoint(0, 0), sheet);
    d.painter.restore();
}

int SheetPdf::pages() const
{
    return m_document->pages;
}

void SheetPdf::finish()
{
    Document &d = *m_document;
    if (d.pages == 0)
        addSheet(QImage());
    if (!d.painter.end())
        throw cannotCreate(d.path, QStringLiteral("The PDF writer could not finish the document."));
    d.buffer.close();
    WriteFileAtomically(d.path, d.bytes);
}

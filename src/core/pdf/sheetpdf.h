#pragma once

#include "compose/extraoptions.h"
#include "compose/sheetcaption.h"

#include <QImage>
#include <QString>

#include <memory>

// Sheets printed as a PDF: one sheet per page, scaled to the printable width
// (the page less its margins) and placed at the top-left margin; a sheet
// taller than the printable height is scaled down to fit it instead.
// Pages are added one at a time, so a paged run never holds two sheets.
class SheetPdf
{
public:
    // Starts the document; it is written to path only by finish().
    SheetPdf(const QString &path, const PdfPageSettings &settings);
    ~SheetPdf();
    SheetPdf(const SheetPdf &) = delete;
    SheetPdf &operator=(const SheetPdf &) = delete;

    // Adds sheet on a page of its own. Each caption's text is laid under the
    // picture at its box, so the names the sheet shows can be selected and
    // searched in the document without changing how the page looks.
    void addSheet(const QImage &sheet, const SheetCaptions &captions = {});

    int pages() const;

    // Closes the document and puts it in place of path. Throws PictoloomError
    // with "Cannot create file "<path>". <system text>" when it cannot be written.
    void finish();

private:
    struct Document;
    std::unique_ptr<Document> m_document;
};

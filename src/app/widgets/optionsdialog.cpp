/*
 * Builds a dialog that shows an ExtraOptions value as widgets and reads it back. The constructor
 * builds three groups (thumbnails, pages, PDF) and the OK and Cancel buttons. It then loads a
 * default-constructed ExtraOptions through setOptions, so the widgets start from that struct's
 * defaults. setOptions writes each field into its widget, and options() builds a fresh
 * ExtraOptions from the same widgets, so the two must cover the same fields. updateEnabling greys
 * out the row count and the PDF controls while their check boxes are off, and it runs on each
 * toggle and at the end of setOptions.
 */
#include "widgets/optionsdialog.h"

#include "settings/extrasettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Each item carries its enum value as int item data, in list order. choose and chosen go by that
// data, not by the item's position, so reordering the list changes only what the user sees.
template<typename Enum>
QComboBox *choices(QWidget *parent, const char *name, std::initializer_list<std::pair<Enum, QString>> items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const auto &[value, text] : items)
        box->addItem(text, int(value));
    return box;
}

template<typename Enum>
void choose(QComboBox *box, Enum value)
{
    // findData gives -1 when no item carries the value, for example a value this box does not
    // list. std::max turns that into index 0, the first item, so the box never ends up with no
    // selection.
    box->setCurrentIndex(std::max(0, box->findData(int(value))));
}

template<typename Enum>
Enum chosen(const QComboBox *box)
{
    // The item data is cast back to Enum. When the box has no current item, currentData is invalid
    // and toInt gives 0, which is then cast.
    return Enum(box->currentData().toInt());
}

} // namespace

OptionsDialog::OptionsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(QStringLiteral("Options"));

    m_captions = choices<CaptionKind>(this, "captions",
                                      {{CaptionKind::None, QStringLiteral("None")},
                                       {CaptionKind::FileName, QStringLiteral("File name")},
                                       {CaptionKind::BaseName, QStringLiteral("File name without extension")},
                                       {CaptionKind::DateTaken, QStringLiteral("Date taken")}});
    m_order = choices<ScanOrder>(this, "order",
                                 {{ScanOrder::Name, QStringLiteral("By name")},
                                  {ScanOrder::NameReversed, QStringLiteral("By name, reversed")},
                                  {ScanOrder::DateTaken, QStringLiteral("By date taken")},
                                  {ScanOrder::DateTakenReversed, QStringLiteral("By date taken, reversed")}});
    auto *sheet = new QGroupBox(QStringLiteral("Thumbnails"), this);
    auto *sheetForm = new QFormLayout(sheet);
    sheetForm->addRow(QStringLiteral("Caption under each thumbnail:"), m_captions);
    sheetForm->addRow(QStringLiteral("Order of \"Add files\":"), m_order);

    m_paging = new QCheckBox(QStringLiteral("Split a long run into sheets of whole rows"), this);
    m_paging->setObjectName(QStringLiteral("paging"));
    m_rows = new QSpinBox(this);
    m_rows->setObjectName(QStringLiteral("rowsPerSheet"));
    // The range starts at 0, which the spin box shows as the special text "As many as fit" instead
    // of a number.
    m_rows->setRange(0, ExtraRanges::MaxRowsPerSheet);
    m_rows->setSpecialValueText(QStringLiteral("As many as fit"));
    auto *pages = new QGroupBox(QStringLiteral("Pages"), this);
    auto *pagesForm = new QFormLayout(pages);
    pagesForm->addRow(m_paging);
    pagesForm->addRow(QStringLiteral("Rows per sheet:"), m_rows);

    m_savePdf = new QCheckBox(QStringLiteral("SAVE also offers a PDF document"), this);
    m_savePdf->setObjectName(QStringLiteral("saveOffersPdf"));
    m_pageSize = choices<PdfPageSettings::Size>(this, "pageSize",
                                                {{PdfPageSettings::Size::A4, QStringLiteral("A4")},
                                                 {PdfPageSettings::Size::Letter, QStringLiteral("Letter")}});
    m_orientation = choices<PdfPageSettings::Orientation>(
        this, "orientation",
        {{PdfPageSettings::Orientation::Portrait, QStringLiteral("Portrait")},
         {PdfPageSettings::Orientation::Landscape, QStringLiteral("Landscape")}});
    m_margin = new QDoubleSpinBox(this);
    m_margin->setObjectName(QStringLiteral("margin"));
    m_margin->setRange(0, ExtraRanges::MaxMarginMm);
    // With one decimal, a margin of 12.34 mm passed to setValue is rounded to 12.3, so options()
    // can differ from what setOptions got.
    m_margin->setDecimals(1);
    m_margin->setSuffix(QStringLiteral(" mm"));
    auto *pdf = new QGroupBox(QStringLiteral("PDF for print"), this);
    auto *pdfForm = new QFormLayout(pdf);
    pdfForm->addRow(m_savePdf);
    pdfForm->addRow(QStringLiteral("Page size:"), m_pageSize);
    pdfForm->addRow(QStringLiteral("Orientation:"), m_orientation);
    pdfForm->addRow(QStringLiteral("Margins:"), m_margin);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sheet);
    layout->addWidget(pages);
    layout->addWidget(pdf);
    layout->addWidget(buttons);

    // The enabled state follows each check box as the user ticks it, without waiting for OK.
    connect(m_paging, &QCheckBox::toggled, this, &OptionsDialog::updateEnabling);
    connect(m_savePdf, &QCheckBox::toggled, this, &OptionsDialog::updateEnabling);
    // A dialog used without calling setOptions shows these defaults, with the dependent controls
    // already enabled or disabled to match.
    setOptions(ExtraOptions());
}

// Each field goes into its widget. The spin boxes clamp out-of-range values: a negative row count
// shows as 0 ("As many as fit"), and one above MaxRowsPerSheet shows as that maximum.
void OptionsDialog::setOptions(const ExtraOptions &options)
{
    choose(m_captions, options.captions);
    choose(m_order, options.order);
    m_paging->setChecked(options.paging);
    m_rows->setValue(options.rowsPerSheet);
    m_savePdf->setChecked(options.saveOffersPdf);
    choose(m_pageSize, options.pdf.size);
    choose(m_orientation, options.pdf.orientation);
    m_margin->setValue(options.pdf.marginMm);
    // setChecked emits toggled only when the state actually changes. When a box already had the
    // new state, no signal reaches updateEnabling, so this call keeps the enabled state right in
    // every case.
    updateEnabling();
}

// The result is built from the widgets alone. Any field of ExtraOptions not set below keeps its
// default instead of the value passed to setOptions.
ExtraOptions OptionsDialog::options() const
{
    ExtraOptions options;
    options.captions = chosen<CaptionKind>(m_captions);
    options.order = chosen<ScanOrder>(m_order);
    options.paging = m_paging->isChecked();
    options.rowsPerSheet = m_rows->value();
    options.saveOffersPdf = m_savePdf->isChecked();
    options.pdf.size = chosen<PdfPageSettings::Size>(m_pageSize);
    options.pdf.orientation = chosen<PdfPageSettings::Orientation>(m_orientation);
    options.pdf.marginMm = m_margin->value();
    return options;
}

void OptionsDialog::updateEnabling()
{
    // The rows are kept while paging is off, so ticking it again brings them back.
    m_rows->setEnabled(m_paging->isChecked());
    const bool pdf = m_savePdf->isChecked();
    m_pageSize->setEnabled(pdf);
    m_orientation->setEnabled(pdf);
    m_margin->setEnabled(pdf);
}

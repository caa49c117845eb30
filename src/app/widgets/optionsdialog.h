#pragma once

#include "compose/extraoptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// The sheet's options beyond the main settings: the caption under each
// thumbnail, the order of a folder's scan, sheets split into pages, and the
// PDF that SAVE can write.
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget *parent = nullptr);

    void setOptions(const ExtraOptions &options);
    ExtraOptions options() const;

private:
    void updateEnabling();

    QComboBox *m_captions = nullptr;
    QComboBox *m_order = nullptr;
    QCheckBox *m_paging = nullptr;
    QSpinBox *m_rows = nullptr;
    QCheckBox *m_savePdf = nullptr;
    QComboBox *m_pageSize = nullptr;
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_margin = nullptr;
};

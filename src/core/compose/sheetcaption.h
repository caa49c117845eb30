#pragma once

#include <QList>
#include <QRect>
#include <QString>

// A caption as a sheet draws it: the full text and the band under the
// thumbnail it is drawn in (clipped there), in sheet pixels.
struct SheetCaption
{
    QRect box;
    QString text;

    friend bool operator==(const SheetCaption &, const SheetCaption &) = default;
};

using SheetCaptions = QList<SheetCaption>;

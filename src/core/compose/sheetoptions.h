#pragma once

#include "compose/extraoptions.h"
#include "settings/settingkeys.h"

#include <QColor>
#include <QFont>
#include <QString>

// What a run reads once, when it starts.
struct SheetOptions
{
    int width = SpinRanges::Width.initial;   // W
    int columns = SpinRanges::Cols.initial;  // C
    int sides = SpinRanges::Sides.initial;   // S
    int spacer = SpinRanges::Spacer.initial; // P
    QString header;     // empty: no header band
    QFont headerFont;
    QColor headerColor = Qt::black;
    bool useBackImage = false;
    QString backImage;
    QColor backColor = Qt::white;
    QFont windowFont;   // numbers and footer
    QString defaultImage;
    int jobs = 0;       // decoding threads; 0 = one per core
    CaptionKind captions = CaptionKind::None;
    int firstNumber = 1; // the number of the first thumbnail (later sheets of a paged run go on counting)
};

// What a run reads again for every thumbnail, so edits made during a run take
// effect from the next thumbnail.
struct ThumbnailSettings
{
    bool addNumbers = true;
    bool copyFiles = false;
    QString saveFolder;
    bool doResize = false;
    int imageSize = SpinRanges::ImageSize.initial;
    bool autoDisplay = true;
    int popWidth = SpinRanges::PopWidth.initial;
    int popHeight = SpinRanges::PopHeight.initial;
};

// What the footer reads when the run ends.
struct FooterSettings
{
    int sides = SpinRanges::Sides.initial;
    QString folder;
};

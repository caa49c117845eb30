#pragma once

#include "compose/sheetoptions.h"
#include "compose/sheetpaging.h"
#include "main1/sheetspool.h"

#include <QList>
#include <QStringList>

// What SAVE needs of the last GO besides the sheet the preview shows: the
// sheets after it and, for a PDF's text, which files each sheet holds and how
// it was drawn.
struct LastRun
{
    QStringList files;
    SheetOptions options;
    QList<SheetSlice> slices; // one per sheet, the preview's first
    SheetSpool laterSheets;   // sheet 2 onwards

    int sheets() const { return int(slices.size()); }
};

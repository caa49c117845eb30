#pragma once

#include "compose/maprec.h"
#include "sheetjob.h"

#include <QImage>

#include <functional>

// Sees the first sheet of a run with its map records, before it is written.
using FirstSheetSeen = std::function<void(const QImage &sheet, const TMapRecs &records)>;

// One sheet (or one run of sheets, when paging) of job's sources, with its
// page and PDF as the job asks: what the classic run does, and what a sheet for
// every folder does once per folder. Reports on stderr and returns the exit
// status (see SheetDriver::ExitStatus); throws PictoloomError when a file
// cannot be written.
int runSheetJob(SheetJob job, const FirstSheetSeen &firstSheet = {});

#pragma once

#include "sheetjob.h"

// A sheet and page for every folder of a tree that holds pictures, written into
// one output folder with an index page of them all. A folder whose sheet is
// newer than its pictures, the folder itself and the settings is left as it
// is, so a second run redoes only what changed and an interrupted run resumes.
// Returns the exit status.
int runEachFolder(const SheetJob &job);

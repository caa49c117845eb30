#pragma once

#include <QString>
#include <QStringList>

// A run that needs fewer sheets than the run before it under the same name
// would leave that run's later sheets behind, their pages still linking to
// each other. Only files that are provably an earlier run's are removed: a
// later sheet "SHEET-N.jpg" whose page beside it shows that very picture and
// links back to the page of sheet N-1 as "previous", which no other program
// and no single run writes. The removal goes from the sheet after this run's
// last one and stops at the first file that is not such a sheet, or that is
// one of keep (the run's pictures). Returns a message for each file that
// could not be removed.
QStringList removeEarlierLaterSheets(const QString &firstSheetPath, int sheets, const QStringList &keep);

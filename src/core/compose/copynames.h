#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Names the copies of one run. Copies keep their source's file name, but two
// sources called the same (from different folders) must not overwrite each
// other, and no copy may replace a source: the later one becomes
// "name (2).ext", "name (3).ext" and so on. A copy holds JPEG data, so one of
// a picture a browser would not show gets ".jpg" after the source's name
// ("x.tif" -> "x.tif.jpg") and opens in the browser from the page.
class CopyNamer
{
public:
    explicit CopyNamer(const QStringList &sources);

    QString destinationFor(const QString &folder, const QString &sourceName);

private:
    QSet<QString> m_sources; // absolute paths
    QSet<QString> m_taken;   // absolute paths given out in this run
};

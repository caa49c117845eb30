#pragma once

#include "sheetjob.h"

#include <QString>

#include <cstdint>

// A file's last change, to the nanosecond.
struct FileTime
{
    bool exists = false;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;

    friend bool operator<(const FileTime &a, const FileTime &b)
    {
        if (a.seconds != b.seconds)
            return a.seconds < b.seconds;
        return a.nanoseconds < b.nanoseconds;
    }
};

// Links followed; exists false when nothing is there.
FileTime modificationTime(const QString &path);

// When the settings of job's sheets last changed: the latest of the settings
// file, the background and default images, and the record of the options in
// the output folder, which is rewritten when the options given differ from the
// last run's. A sheet older than this is made again.
FileTime settingsChanged(const SheetJob &job);

#pragma once

#include "compose/extraoptions.h"
#include "compose/sheetoptions.h"

#include <QString>
#include <QStringList>

// A sheet for every folder of a tree instead of one sheet of the sources.
struct EachFolderJob
{
    QString root;        // absolute; empty: the classic run of the sources
    QString outDir;      // absolute
    bool force = false;  // redo folders whose sheet is up to date
    bool onlyOne = false;
    QString only;        // with onlyOne: the one folder to do, relative to root ("" is root itself)
};

// Everything one run of the tool does, as the command line asked for it.
struct SheetJob
{
    QStringList sources;          // folders and picture files, absolute, in the order given
    QString sheetPath;            // absolute; empty when only a PDF is asked for
    QString pdfPath;              // absolute; empty: no PDF
    QString extensions = QStringLiteral(".jpg.jpeg"); // as the scanner takes it
    bool subFolders = false;
    SheetOptions options;         // defaultImage empty: the built-in placeholder
    ThumbnailSettings thumbnails; // per-thumbnail settings, fixed for the run
    ExtraOptions extras;          // captions, order, paging, PDF page; all off by default
    int quality = SpinRanges::Quality.initial;
    bool writeMap = true;
    bool quiet = false;
    QString settingsPath;         // absolute; empty: no settings file was named
    QString subject;              // named before each error the run reports (a folder of --each-folder)
    EachFolderJob eachFolder;
};

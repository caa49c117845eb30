#pragma once

#include <QCursor>
#include <QString>

class QWidget;

// The cursor that was in force when the first of the scans now running started.
// Nothing reads it back: Qt's override-cursor stack brings that cursor back
// when the last scan ends (ScanFinished), also when scans overlap.
extern QCursor SavedCursor;

// The folder picker, captioned "Select source folder" for both folder buttons:
// the chosen folder with a trailing "/", or empty when the user cancels.
QString PickFolder(QWidget *parent = nullptr);

// The extension list a scan tests names against: for "*" the masks of every
// readable picture type ("*.bmp;*.jpg;..."), otherwise the text as typed.
QString ScanExtensionList(const QString &typed);


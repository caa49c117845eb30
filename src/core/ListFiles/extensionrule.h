#pragma once

#include <QString>

// The three ways the typed extension list decides which files join the list.
// They differ on purpose, so they live side by side:
//
//               | folder scan (ScanAccepts)    | clipboard (ClipboardAccepts)
// --------------+------------------------------+-------------------------------
// list "*"      | the scan gets ExpandStar's   | every type the program reads
//               | masks; a bare "*" passes     | (the typed text holds no
//               | every name                   | extension, so "*" as text
//               |                              | would accept nothing)
// name "x."     | never passes                 | passes when "." is in the list
// no extension  | passes only a bare "*"       | never passes
//
// Both look for the lower-cased name's extension in the list as typed,
// case-sensitively and as a substring: ".jpg.jpeg" lets ".jp" pass, ".JPG"
// lets nothing pass. Names with a leading "." are left out by the walk itself,
// not here; the clipboard takes them.

// The folder scan's test of a lower-cased file name against the extension list
// the scan was given.
bool ScanAccepts(const QString &lowerName, const QString &extensions);

// The clipboard's test of a lower-cased path against the extension list as the
// user typed it.
bool ClipboardAccepts(const QString &lowerName, const QString &typed);

// The extension list a scan is given for the typed text: for exactly "*" the
// masks of every readable picture type ("*.bmp;*.jpg;..."), otherwise the text
// as typed (" *" included).
QString ExpandStar(const QString &typed);

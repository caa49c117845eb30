#pragma once

#include <QString>

class QUrl;

// What the file system holds at a path, and paths made from what the user or
// the desktop hands over. Paths are the lossless form of LocalPath, so names
// that are not valid UTF-8 are found as well.

// What a path names on disk, links followed.
enum class PathKind { Missing, Folder, File };
PathKind pathKind(const QString &path);

// path made absolute against the current folder and cleaned of "." and "..".
QString absolutePath(const QString &path);

// The path of a file URL of this machine (no host, or "localhost"); empty for
// any other URL. Taken from the URL's percent-encoded bytes, because
// QUrl::toLocalFile would turn a byte that is not UTF-8 into U+FFFD, after
// which the file can no longer be opened.
QString localPathFromUrl(const QUrl &url);

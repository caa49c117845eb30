#pragma once

#include <QString>
#include <QStringList>

// Which pictures a web browser shows when a page links to them. Browsers go
// by the file's extension: a link to a .tif, a .heic or a camera RAW file is
// downloaded, even when the file holds JPEG data, while JPEG data named .png
// is shown (the browser sniffs the bytes once the name promises a picture).
namespace BrowserViewable {

// The extensions, lower case and without the dot, that every current browser
// shows; checked by opening a file link of each in headless Chromium.
const QStringList &extensions();

// Whether a browser shows the file fileName names; letter case is ignored.
bool isViewable(const QString &fileName);

// fileName itself when a browser shows it, else fileName with ".jpg"
// appended ("x.tif" -> "x.tif.jpg"): the name for JPEG data made from it.
QString jpegName(const QString &fileName);

} // namespace BrowserViewable

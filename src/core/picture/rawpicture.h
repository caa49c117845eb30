#pragma once

#include "picture/filebytes.h"
#include "picture/picture.h"

#include <QByteArray>
#include <QString>

// A camera RAW file as read. LibRaw parses the metadata and the largest JPEG
// preview the camera embedded is kept, so both sizes are known at once; the
// sensor data is read only when it has to be developed.
//
// A request the preview covers, with the photo's proportions, is decoded from
// the preview through the JPEG reader (shrinking while decoding); otherwise
// LibRaw develops the sensor data, at half size where that still covers the
// request. The full picture (copies, full views, the pop-up size) is the
// preview when it is as large as the developed photo, the developed photo
// otherwise. The RAW's own orientation turns both.
class RawPicture : public Picture {
public:
    // Throws PictoloomError with LibRaw's reason when the file cannot be read.
    explicit RawPicture(const QString &path);

    QSize size() const override;
    QImage toImage(QSize atLeast = {}) const override;
    // The preview as it lies in the file, when it is the full picture and
    // needs no turn.
    QByteArray fullJpeg() const override;

private:
    bool previewServes(QSize atLeast) const;
    QImage fromPreview(QSize atLeast) const;
    QImage developed(bool halfSize) const;

    // Kept open so that every later read is of the file that was measured,
    // whatever is renamed or replaced meanwhile.
    FileDescriptor m_file;
    int m_orientation = 1;
    QSize m_developedSize; // upright
    QByteArray m_preview; // JPEG data; empty when there is no usable preview
    QSize m_previewSize; // upright
    int m_previewOwnOrientation = 1; // the preview's EXIF tag: a browser turns by it, we do not
};

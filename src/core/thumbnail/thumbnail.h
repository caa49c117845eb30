#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class Picture;

// Pictures Pictoloom draws are opaque RGB images (QImage::Format_RGB32): what
// the sheet is made of, and what every stretch and copy produces.

// The fallback picture FileToThumbnail draws in place of a file that cannot be
// read. ComposeIndex sets it from its options at the start of every run.
extern QString DefaultImageName;

// a * b / c with a 64-bit product, rounded to nearest with halves away from zero;
// a zero divisor or a result outside 32 bits gives -1.
int MulDiv(int a, int b, int c);

// The size of width x height fitted into a square of side n: the longer side
// becomes exactly n (small pictures are enlarged), the shorter one at least 1.
QRect ProportionalRect(int width, int height, int n);

// The whole source resampled onto the whole target (already sized), averaging the
// source pixels each target pixel covers.
void SmoothStretch(const QImage &source, QImage &target);

// The picture fitted into n x n. A JPEG decodes only as large as that needs
// (see ChooseJpegScale).
void GraphicToThumbnail(const Picture &picture, QImage &target, int n);

// Called with the path as given and the reader's reason when a file cannot be
// read; the window shows "File loading problem: %s, %s", the command-line tool a line.
using LoadProblemHandler = std::function<void(const QString &path, const QString &reason)>;

// One attempt at a file's thumbnail, without the fallback: what FileToThumbnail
// does first, and what the decoding threads of a run do ahead of it.
struct ThumbnailAttempt
{
    enum Outcome {
        Made,        // thumbnail holds the picture fitted into the square
        Unreadable,  // the file could not be read or decoded: reason says why
    };
    Outcome outcome = Made;
    QImage thumbnail;
    QSize fullSize; // the picture's upright size, once it was read
    QString reason;
};
ThumbnailAttempt TryFileToThumbnail(const QString &path, int n);

// The fallback picture fitted into n x n, read when first asked for and then
// kept: a run reads it once however many files fall back to it.
class FallbackThumbnail
{
public:
    FallbackThumbnail(QString path, int n) : m_path(std::move(path)), m_side(n) {}

    const QString &path() const { return m_path; }
    const ThumbnailAttempt &attempt();

private:
    QString m_path;
    int m_side;
    std::optional<ThumbnailAttempt> m_attempt;
};

// Finishes the attempt at path: a made thumbnail is kept. Otherwise onProblem
// is told, the fallback's thumbnail takes its place and used becomes the
// fallback's path; a fallback that cannot be read either throws its reason,
// used still naming path.
ThumbnailAttempt FinishWithFallback(ThumbnailAttempt attempt, const QString &path, FallbackThumbnail &fallback,
                                    const LoadProblemHandler &onProblem, QString &used);

// The file at path fitted into n x n, or DefaultImageName's picture when it cannot
// be read (after onProblem has been told). used names the file really drawn.
// A failing fallback propagates, with used still naming path.
void FileToThumbnail(const QString &path, QImage &target, int n, QString &used,
                     const LoadProblemHandler &onProblem);

// The picture at full size, or a null image when it cannot be read.
QImage LoadBitmap(const QString &path);

// Writes source as a quality-90 JPEG at destination, shrunk so neither side
// exceeds maxSide when shrink is set and maxSide >= 1 (never enlarged), and
// returns the copy's size. It never replaces source. Errors propagate, except
// that with onUnreadable a source that cannot be read is reported to it
// instead: nothing is written and the size returned is invalid.
QSize CopyAsJpeg(const QString &source, const QString &destination, int maxSide, bool shrink,
                 const LoadProblemHandler &onUnreadable = {});

// The upright full size of the picture at path. Errors propagate.
QSize ReadImageDimensions(const QString &path);

#pragma once

#include <QString>

#include <new>
#include <stdexcept>
#include <system_error>

// Errors are exceptions, thrown where the fault is found with the text the
// user is shown, and caught only at the edge: RunHandler in the window, the
// command-line tool's run(). Both catch PictoloomError, then std::exception
// (through ExceptionText).
//
// A few places in the core turn an error into a value on purpose, because the
// work goes on after it:
// - a file that cannot be read is reported through a LoadProblemHandler and
//   replaced by the fallback picture (ThumbnailAttempt::Unreadable carries the
//   reason across the decoding threads); the run continues;
// - an error that ends a run early is kept in ComposeResult::error beside the
//   part of the sheet drawn so far, so that the front end can show the part
//   first and report the error after it;
// - LoadBitmap gives a null image for a background that cannot be read, and
//   the sheet is drawn on its plain colour;
// - the folder walk gives nothing for a folder it cannot list and goes on with
//   the others;
// - a settings key that cannot be written is reported as "Unable to write to"
//   the file, whatever the system's reason;
// - the folder context-menu entry writes all its files even when one fails,
//   then names the first that failed; a file that cannot be removed is left.

// The one exception type of Pictoloom. It carries the text the user is shown,
// so it is thrown where the fault is found and caught only at the edge.
class PictoloomError : public std::runtime_error
{
public:
    explicit PictoloomError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

// The system's text for an error number (errno), in the user's language:
// "No space left on device".
inline QString systemReason(int errnum)
{
    return QString::fromLocal8Bit(std::generic_category().message(errnum).c_str());
}

// A file that cannot be written: "Cannot create file "<path>". <reason>".
inline PictoloomError cannotCreate(const QString &path, const QString &reason)
{
    return PictoloomError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// The text an edge reports for an exception that escaped everything below it.
inline QString ExceptionText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const PictoloomError *>(&error))
        return own->message();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QStringLiteral("Out of memory");
    return QString::fromLocal8Bit(error.what());
}

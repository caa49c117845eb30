#pragma once

#include <QString>

#include <memory>

// A settings file in the format of the Windows profile functions, readable and
// writable by both: "[Section]" lines, "Key=Value" lines, CR LF line ends,
// names matched without regard to case. A file this class creates is UTF-16LE
// behind an FF FE mark; a file without the mark is 8-bit (UTF-8 where a line is
// valid UTF-8, Windows-1252 otherwise) and stays so.
//
// The file is read once, when the object is made; reads answer from what was
// read, and writes change it there. A write that changes something replaces
// the file (a temporary file renamed over it), touching no byte of the lines
// it does not rewrite: at once, or together with the other writes at commit().
class IniFile
{
public:
    enum class Writes { EachAtOnce, AtCommit };

    // Creates a missing file holding only the FF FE mark. Throws PictoloomError
    // "Cannot create file "%s". %s" when that fails, or when something other
    // than a regular file (a folder, a FIFO) is in the way.
    explicit IniFile(const QString &path, Writes writes = Writes::EachAtOnce);
    ~IniFile();
    IniFile(IniFile &&) noexcept;
    IniFile &operator=(IniFile &&) noexcept;

    QString path() const { return m_path; }

    // The longest text a read returns.
    static constexpr qsizetype MaxReadLength = 2047;

    // No settings file comes near this size. A larger file is not read: every
    // read gives its default and every write fails, so its bytes stay as they are.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // The stored value with blanks and tabs trimmed and one pair of matching
    // outer quotes removed; defaultValue when the key is missing.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // Decimal, or hexadecimal after "$", "0x" or "0X"; defaultValue when the
    // key is missing, empty or not such a number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Any number but 0 is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Each write throws PictoloomError "Unable to write to %s" when it fails;
    // the file on disk is then the one from before the write.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // With Writes::AtCommit: replaces the file once with every write made so
    // far, when one of them changed something. Throws as a write does.
    void commit();

    struct Document;

private:
    QString m_path;
    Writes m_writes;
    std::unique_ptr<Document> m_document; // null when the file cannot be read
    bool m_changed = false;
};

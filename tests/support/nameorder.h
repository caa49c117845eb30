#pragma once

// Folders whose names a listing must put in name order, as a file manager
// shows them. Names are raw bytes, so some are not UTF-8. Each row creates its
// names in an order that is neither the expected one nor its reverse.

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NameOrder {

inline void addColumns()
{
    QTest::addColumn<QByteArrayList>("created");
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QByteArrayList>("expected");
}

inline void addRows()
{
    QTest::newRow("digits as numbers")
        << QByteArrayList{"IMG_10.jpg", "IMG_2.jpg", "IMG_100.jpg", "IMG_1.jpg", "IMG_12.jpg"} << false
        << QByteArrayList{"IMG_1.jpg", "IMG_2.jpg", "IMG_10.jpg", "IMG_12.jpg", "IMG_100.jpg"};
    QTest::newRow("case ignored")
        << QByteArrayList{"b.jpg", "C.jpg", "a2.jpg", "A.jpg"} << false
        << QByteArrayList{"A.jpg", "a2.jpg", "b.jpg", "C.jpg"};
    QTest::newRow("accents beside their letter")
        << QByteArrayList{"zo\xc3\xa9.jpg", "f.jpg", "\xc3\x89mile.jpg", "d.jpg", "eve.jpg"} << false
        << QByteArrayList{"d.jpg", "\xc3\x89mile.jpg", "eve.jpg", "f.jpg", "zo\xc3\xa9.jpg"};
    QTest::newRow("equal but for case: by bytes")
        << QByteArrayList{"Img.jpg", "img.jpg", "IMG.jpg"} << false
        << QByteArrayList{"IMG.jpg", "Img.jpg", "img.jpg"};
    QTest::newRow("equal but for leading zeros: by bytes")
        << QByteArrayList{"IMG_2.jpg", "IMG_02.jpg", "IMG_3.jpg", "IMG_1.jpg"} << false
        << QByteArrayList{"IMG_1.jpg", "IMG_02.jpg", "IMG_2.jpg", "IMG_3.jpg"};
    QTest::newRow("bytes that are not UTF-8")
        << QByteArrayList{"d.jpg", "caf\xe9.jpg", "b.jpg", "caf\xe8.jpg", "cafe.jpg"} << false
        << QByteArrayList{"b.jpg", "cafe.jpg", "caf\xe8.jpg", "caf\xe9.jpg", "d.jpg"};
    QTest::newRow("sub-folders where their names fall")
        << QByteArrayList{"z.jpg", "P10/p.jpg", "k/k10.jpg", "m.jpg", "k/k2.jpg", "a.jpg", "p9/q.jpg",
                          "k/t/t1.jpg"}
        << true
        << QByteArrayList{"a.jpg", "k/k2.jpg", "k/k10.jpg", "k/t/t1.jpg", "m.jpg", "p9/q.jpg", "P10/p.jpg",
                          "z.jpg"};
    QTest::newRow("without sub-folders a folder is a name among files")
        << QByteArrayList{"m.jpg/inner.jpg", "z.jpg", "a.jpg"} << false
        << QByteArrayList{"a.jpg", "m.jpg", "z.jpg"};
}

// Creates the files (and the folders their names pass through) below root, in
// the order given, each holding bytes; removes them again when it goes out of
// scope, since QTemporaryDir cannot remove a name that is not UTF-8.
class Folder
{
public:
    Folder(const QString &root, const QByteArrayList &names, const QByteArray &bytes = "x")
        : m_root(QFile::encodeName(root))
    {
        for (const QByteArray &name : names) {
            const qsizetype slash = name.lastIndexOf('/');
            if (slash > 0)
                QDir().mkpath(QFile::decodeName(m_root + '/' + name.left(slash)));
            const QByteArray path = m_root + '/' + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
                continue;
            m_made.append(path);
            if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                m_complete = false;
            ::close(fd);
        }
        if (m_made.size() != names.size())
            m_complete = false;
    }
    ~Folder()
    {
        for (const QByteArray &path : std::as_const(m_made))
            ::unlink(path.constData());
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // Whether every file could be made (some file systems refuse names that are not UTF-8).
    bool complete() const { return m_complete; }
    // The native path of a name below root.
    QByteArray path(const QByteArray &name) const { return m_root + '/' + name; }
    bool isFolder(const QByteArray &name) const
    {
        struct stat status;
        return ::stat(path(name).constData(), &status) == 0 && S_ISDIR(status.st_mode);
    }

private:
    QByteArray m_root;
    QByteArrayList m_made;
    bool m_complete = true;
};

} // namespace NameOrder

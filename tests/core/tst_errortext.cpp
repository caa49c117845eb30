// The texts the two edges (the window's error report, the command-line tool's
// last line) show for what escaped a command, and the shared wording of a file
// that cannot be written.
#include "error.h"

#include <QTest>

#include <cerrno>
#include <clocale>
#include <exception>
#include <functional>

using Thrower = std::function<void()>;
Q_DECLARE_METATYPE(Thrower)

class TestErrorText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { std::setlocale(LC_ALL, "C"); }
    void exceptionText_data();
    void exceptionText();
    void cannotCreate_data();
    void cannotCreate();
};

void TestErrorText::exceptionText_data()
{
    QTest::addColumn<Thrower>("thrower");
    QTest::addColumn<QString>("text");

    QTest::newRow("own error") << Thrower([] { throw PictoloomError(QString::fromUtf8("Datei \xC3\xBC")); })
                               << QString::fromUtf8("Datei \xC3\xBC");
    QTest::newRow("memory exhausted") << Thrower([] { throw std::bad_alloc(); }) << "Out of memory";
    QTest::newRow("array too long") << Thrower([] { throw std::bad_array_new_length(); }) << "Out of memory";
    QTest::newRow("library's error") << Thrower([] { throw std::runtime_error("plain failure"); })
                                     << "plain failure";
}

void TestErrorText::exceptionText()
{
    QFETCH(Thrower, thrower);
    QFETCH(QString, text);
    try {
        thrower();
        QFAIL("nothing thrown");
    } catch (const std::exception &error) {
        QCOMPARE(ExceptionText(error), text);
    }
}

void TestErrorText::cannotCreate_data()
{
    QTest::addColumn<int>("errnum");
    QTest::addColumn<QString>("text");

    QTest::newRow("full disk") << ENOSPC << "Cannot create file \"/out/S %1.jpg\". No space left on device";
    QTest::newRow("read-only") << EROFS << "Cannot create file \"/out/S %1.jpg\". Read-only file system";
    QTest::newRow("no folder") << ENOENT << "Cannot create file \"/out/S %1.jpg\". No such file or directory";
}

// The path is taken as it is, even when it holds a placeholder of its own.
void TestErrorText::cannotCreate()
{
    QFETCH(int, errnum);
    QFETCH(QString, text);
    QCOMPARE(::cannotCreate(QStringLiteral("/out/S %1.jpg"), systemReason(errnum)).message(), text);
}

QTEST_GUILESS_MAIN(TestErrorText)
#include "tst_errortext.moc"

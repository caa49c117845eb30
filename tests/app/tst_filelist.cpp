// The source folder, "Add files" and the file list, driven through the window.
#include "ListFiles/listfiles.h"
#include "main1/main1.h"
#include "nameorder.h"
#include "paths/localpath.h"
#include "samplepictures.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// An empty file, with its folders made first. Scans here go by name and extension, so content is
// not needed.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    SamplePictures::write(path, QByteArray());
}

// A sorted copy, for comparisons where the scan order is not under test.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestFileList : public QObject
{
    Q_OBJECT

private:
    // Recreated in init, so each test has an empty folder of its own.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_window;
    QStringList m_messages;
    // The answer for dialogs other than message boxes. init sets it to Rejected, and a test may
    // replace it.
    std::function<int(QDialog &)> m_answer;

    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    QString jpegFile(const QString &relative, int width, int height)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        SamplePictures::write(file, SamplePictures::jpeg(SamplePictures::halves(width, height)));
        return file;
    }

    void waitForScans()
    {
        // Waits up to 60 seconds until the window counts no running scan and no tListFiles worker
        // is left.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->ScansRunning == 0 && !tListFiles::AnyRunning(), 60000);
    }

    void addFiles(const QString &folder)
    {
        // The scan uses the extension and sub-folder settings the window holds at the press.
        m_window->Folder->setText(folder);
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        waitForScans();
    }

    QStringList entries() const { return m_window->files->paths(); }

    QStringList selectedRows() const
    {
        QStringList rows;
        for (int row = 0; row < m_window->files->count(); ++row)
            if (m_window->files->item(row)->isSelected())
                rows << m_window->files->item(row)->text();
        return rows;
    }

    void ctrl(Qt::Key key) { QTest::keyClick(m_window->files, key, Qt::ControlModifier); }

    void drop(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QWidget *viewport = m_window->files->viewport();
        const QPoint at = viewport->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }

private slots:
    void init()
    {
        // Removing the settings file both here and in cleanup keeps one test's saved settings from
        // reaching the next window.
        QFile::remove(DefaultSettingsPath());
        m_dir = std::make_unique<QTemporaryDir>();
        m_messages.clear();
        m_answer = [](QDialog &) { return int(QDialog::Rejected); };
        // Message boxes are counted and answered Ok; every other dialog goes to m_answer.
        Modal::setHook([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                m_messages << box->text();
                return int(QMessageBox::Ok);
            }
            return m_answer(dialog);
        });
        m_window = std::make_unique<TForm1>();
        // The global Form1 names this window until cleanup clears it, before the window is
        // destroyed.
        Form1 = m_window.get();
    }

    void cleanup()
    {
        if (m_window)
            m_window->close();
        Form1 = nullptr;
        m_window.reset();
        // A window closed mid-scan never sees that scan's end notice.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        Modal::setHook({});
        QFile::remove(DefaultSettingsPath());
        // The folder goes last, once no window reads files in it.
        m_dir.reset();
    }

    void folderNotAccepted_data()
    {
        QTest::addColumn<QString>("folder");
        // Each row must be refused: no folder, a file, or a path that does not exist.
        QTest::newRow("empty") << QString();
        QTest::newRow("a file") << "file.jpg";
        QTest::newRow("missing") << "missing";
    }

    void folderNotAccepted()
    {
        QFETCH(QString, folder);
        touch(path("file.jpg"));
        m_window->files->addItems({"/x/a.jpg", "/x/b.jpg"});
        // The empty row stays empty rather than becoming the temp folder's path.
        m_window->Folder->setText(folder.isEmpty() ? folder : path(folder));
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        // Exactly one message, and no scan starts: the caption is unchanged, no scan is counted
        // and no wait cursor is set.
        QCOMPARE(m_messages, QStringList{"Selected folder not accepted!"});
        QCOMPARE(m_window->TntLabel7->text(), QString("0"));
        QCOMPARE(m_window->SelFilesBtn->text(), QString("Add files"));
        QCOMPARE(m_window->ScansRunning, 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void extensionList_data()
    {
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<bool>("subs");
        QTest::addColumn<QStringList>("found");
        const QStringList pictures = {"a.jpg", "b.PNG", "c.tif", "d.gif", "s/e.bmp"};
        QTest::newRow("star: every readable type, sub-folders")
            << "*" << true << QStringList{"a.jpg", "b.PNG", "c.tif", "d.gif", "s/e.bmp"};
        QTest::newRow("star: every readable type") << "*" << false << QStringList{"a.jpg", "b.PNG", "c.tif", "d.gif"};
        // The star counts only as the whole field. With a blank in front it is taken as typed and
        // matches no file.
        QTest::newRow("a star after a blank is as typed") << " *" << true << QStringList{};
        // In a scan the extension comparison keeps case, so .JPG misses a.jpg.
        QTest::newRow("capitals find nothing") << ".JPG" << true << QStringList{};
        // Only a.jpg is found: e.bmp in the sub-folder has no listed extension.
        QTest::newRow("default list") << ".jpg.jpeg" << true << QStringList{"a.jpg"};
    }

    void extensionList()
    {
        QFETCH(QString, extensions);
        QFETCH(bool, subs);
        QFETCH(QStringList, found);
        // The .txt files and noext are never listed, not even under the star, since they are no
        // readable type.
        for (const char *name : {"a.jpg", "b.PNG", "c.tif", "d.gif", "s/e.bmp", "notes.txt", "noext", "s/f.txt"})
            touch(path(name));
        m_window->Extensions->setText(extensions);
        m_window->Subs->setChecked(subs);
        addFiles(m_dir->path());
        QStringList expected;
        for (const QString &name : std::as_const(found))
            expected << path(name);
        QCOMPARE(sorted(entries()), sorted(expected));
    }

    // The count is shown when a scan starts and when it ends, never in between;
    // the button and the cursor are busy meanwhile.
    void scanStateAndCount()
    {
        for (int i = 0; i < 5; ++i)
            touch(path(QString("p%1.jpg").arg(i)));
        m_window->files->addItems({"/x/earlier.jpg", "/x/other.jpg"});
        QStringList countsSeen;
        // Records the label at every inserted row, to show that it does not change while the scan
        // runs.
        connect(m_window->files->model(), &QAbstractItemModel::rowsInserted, this,
                [this, &countsSeen] { countsSeen << m_window->TntLabel7->text(); });
        m_window->Folder->setText(m_dir->path());
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);

        // Right after the press the count already takes in the two entries added directly.
        QCOMPARE(m_window->TntLabel7->text(), QString("2"));
        QCOMPARE(m_window->SelFilesBtn->text(), QString("Searching"));
        // The button stays enabled while searching, so another press starts another scan.
        QVERIFY(m_window->SelFilesBtn->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        waitForScans();
        // Five insertions, each seeing the count from the start of the scan.
        QCOMPARE(countsSeen, QStringList(5, "2"));
        QCOMPARE(m_window->TntLabel7->text(), QString("7"));
        QCOMPARE(m_window->SelFilesBtn->text(), QString("Add files"));
        QVERIFY(!QGuiApplication::overrideCursor());
        // Scanned files are appended after the entries that were already there.
        QCOMPARE(entries().mid(0, 2), QStringList({"/x/earlier.jpg", "/x/other.jpg"}));
    }

    // Two presses before either scan ends: every file twice.
    void twoScansOfOneFolder()
    {
        QStringList files;
        // Thirty files spread over the sub-folders s0, s1 and s2.
        for (int i = 0; i < 30; ++i)
            files << path(QString("s%1/p%2.jpg").arg(i % 3).arg(i));
        for (const QString &file : std::as_const(files))
            touch(file);
        m_window->Subs->setChecked(true);
        m_window->Folder->setText(m_dir->path());
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        // Both presses land before the first scan ends, so two scans run at once.
        QCOMPARE(m_window->ScansRunning, 2);
        waitForScans();
        QCOMPARE(sorted(entries()), sorted(files + files));
        // 60 is the 30 files found twice.
        QCOMPARE(m_window->TntLabel7->text(), QString("60"));
        // The count grows its label: two digits are not cut to one.
        QVERIFY(m_window->TntLabel7->width() >= m_window->TntLabel7->sizeHint().width());
        QCOMPARE(m_window->SelFilesBtn->text(), QString("Add files"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The scan that started first ends first; the window stays busy until the
    // other has ended too.
    void overlappingScansStayBusy()
    {
        QDir().mkpath(path("empty"));
        for (int i = 0; i < 300; ++i)
            touch(path(QString("many/p%1.jpg").arg(i)));
        // What the window shows while only the later scan is left.
        struct State
        {
            QString caption;
            bool waitCursor;
        };
        QList<State> whileOneRuns;
        connect(m_window->files->model(), &QAbstractItemModel::rowsInserted, this, [&] {
            // A state is recorded only after one scan has ended and while the other still runs.
            if (m_window->ScansRunning == 1) {
                const QCursor *cursor = QGuiApplication::overrideCursor();
                whileOneRuns.append({m_window->SelFilesBtn->text(),
                                     cursor && cursor->shape() == Qt::WaitCursor});
            }
        });
        m_window->Folder->setText(path("empty"));
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        m_window->Folder->setText(path("many"));
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        waitForScans();
        QCOMPARE(m_window->files->count(), 300);
        // The loop below proves something only if such a moment was seen at least once.
        QVERIFY(!whileOneRuns.isEmpty());
        for (const State &state : std::as_const(whileOneRuns)) {
            QCOMPARE(state.caption, QString("Searching"));
            QVERIFY(state.waitCursor);
        }
        // Once the last scan ends, the caption and cursor return.
        QCOMPARE(m_window->SelFilesBtn->text(), QString("Add files"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The scanners wait at a hand-over the window has not served yet: closing
    // must stop them without a deadlock.
    void closeWhileScanning()
    {
        // 200 files over 20 sub-folders, scanned twice, so the scanners are still busy when close
        // is called.
        for (int i = 0; i < 200; ++i)
            touch(path(QString("d%1/p%2.jpg").arg(i % 20).arg(i)));
        m_window->Subs->setChecked(true);
        m_window->Folder->setText(m_dir->path());
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        QTest::mouseClick(m_window->SelFilesBtn, Qt::LeftButton);
        // Checked right after the presses, so close really meets running scanners.
        QVERIFY(tListFiles::AnyRunning());
        QVERIFY(m_window->close());
        // No scanner is left once close has returned.
        QVERIFY(!tListFiles::AnyRunning());
        // Fewer than the 400 entries two finished scans would give, so the scans were cut short.
        QVERIFY(m_window->files->count() < 400);
        // The window is destroyed before processEvents, so queued end notices find no window.
        m_window.reset();
        // Pending end notices find no window and do nothing.
        QCoreApplication::processEvents();
    }

    void ctrlKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("selectedAfter");
        QTest::addColumn<QString>("clipboard"); // null: not looked at
        QTest::addColumn<bool>("indexShown");   // the scroll box comes back
        QTest::addColumn<QString>("count");

        const QStringList all = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"};
        const int ctrl = Qt::ControlModifier;
        const QString none;
        QTest::newRow("Ctrl+A selects every entry")
            << int(Qt::Key_A) << ctrl << QStringList{"/p/b.jpg"} << all << all << none << false << "4";
        QTest::newRow("Ctrl+C copies the whole list")
            << int(Qt::Key_C) << ctrl << QStringList{"/p/b.jpg"} << all << QStringList{"/p/b.jpg"}
            << "/p/a.jpg\r\n/p/b.jpg\r\n/p/c.jpg\r\n/p/d.jpg\r\n" << false << "4";
        QTest::newRow("Ctrl+Delete removes the selected")
            << int(Qt::Key_Delete) << ctrl << QStringList{"/p/a.jpg", "/p/b.jpg", "/p/d.jpg"}
            << QStringList{"/p/c.jpg"} << QStringList{} << none << true << "1";
        QTest::newRow("Ctrl+Delete with nothing selected")
            << int(Qt::Key_Delete) << ctrl << QStringList{} << all << QStringList{} << none << true << "4";
        QTest::newRow("Ctrl+Shift+Delete counts as Ctrl+Delete")
            << int(Qt::Key_Delete) << int(Qt::ControlModifier | Qt::ShiftModifier)
            << QStringList{"/p/c.jpg"} << QStringList{"/p/a.jpg", "/p/b.jpg", "/p/d.jpg"}
            << QStringList{} << none << true << "3";
        QTest::newRow("Delete without Ctrl removes nothing")
            << int(Qt::Key_Delete) << int(Qt::NoModifier) << QStringList{"/p/b.jpg"} << all
            << QStringList{"/p/b.jpg"} << none << false << "stale";
        QTest::newRow("any other Ctrl key refreshes the count")
            << int(Qt::Key_Q) << ctrl << QStringList{} << all << QStringList{} << none << false << "4";
        QTest::newRow("no Ctrl, no count")
            << int(Qt::Key_Q) << int(Qt::NoModifier) << QStringList{} << all << QStringList{} << none
            << false << "stale";
    }

    void ctrlKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, after);
        QFETCH(QStringList, selectedAfter);
        QFETCH(QString, clipboard);
        QFETCH(bool, indexShown);
        QFETCH(QString, count);

        FileListBox *list = m_window->files;
        // Four entries; each row's selected list then decides which of them start selected.
        list->addItems({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"});
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSelected(selected.contains(list->item(row)->text()));
        // Makes b the current row without touching the selection set above.
        list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        // A text no count could produce, so it shows whether the key refreshed the count.
        m_window->TntLabel7->setText("stale");
        // Hidden, so a key that shows the index again can be seen doing so.
        m_window->TntScrollBox1->hide();
        // A known clipboard text, which only Ctrl+C is expected to replace.
        QGuiApplication::clipboard()->setText("before");

        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(entries(), after);
        QCOMPARE(selectedRows(), selectedAfter);
        if (!clipboard.isNull())
            QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(!m_window->TntScrollBox1->isHidden(), indexShown);
        QCOMPARE(m_window->TntLabel7->text(), count);
    }

    // Ctrl+S sorts without regard to case; entries added meanwhile, by a scan
    // or by anyone else, go to their places; Ctrl+S again keeps the order.
    void sortedMode()
    {
        FileListBox *list = m_window->files;
        list->addItems({"/p/delta.jpg", "/p/Bravo.jpg", "/p/alpha.jpg", "/p/Charlie.jpg"});
        list->item(1)->setSelected(true);
        // The sort ignores case, and the selection follows Bravo to its new row.
        ctrl(Qt::Key_S);
        QCOMPARE(entries(), QStringList({"/p/alpha.jpg", "/p/Bravo.jpg", "/p/Charlie.jpg", "/p/delta.jpg"}));
        QCOMPARE(selectedRows(), QStringList{"/p/Bravo.jpg"});
        QCOMPARE(m_window->TntLabel7->text(), QString("4"));

        list->addItem("/p/Echo.jpg");
        list->addItems({"/p/bravo.jpg", "/p/ALPHA2.jpg"});
        // In sorted mode new entries go to their places. bravo differs from Bravo only in case and
        // comes after it; ALPHA2 falls right after alpha.
        QCOMPARE(entries(), QStringList({"/p/alpha.jpg", "/p/ALPHA2.jpg", "/p/Bravo.jpg", "/p/bravo.jpg",
                                         "/p/Charlie.jpg", "/p/delta.jpg", "/p/Echo.jpg"}));

        QDir().mkpath(path("q"));
        for (const char *name : {"q/Zulu.jpg", "q/beta.jpg", "q/Mike.jpg"})
            touch(path(name));
        addFiles(path("q"));
        const QStringList scanned = entries();
        // The seven earlier entries and the three scanned ones are all kept.
        QCOMPARE(scanned.size(), 10);
        // Zulu must be last of the ten. The test relies on the temporary folder's paths sorting
        // after every /p/ entry.
        QCOMPARE(scanned.indexOf(path("q/Zulu.jpg")), 9);
        QVERIFY(scanned.indexOf(path("q/beta.jpg")) < scanned.indexOf(path("q/Mike.jpg")));

        // A second Ctrl+S leaves sorted mode: the order stays, and new entries are appended.
        ctrl(Qt::Key_S);
        list->addItem("/p/aaa.jpg");
        QCOMPARE(entries(), scanned + QStringList{"/p/aaa.jpg"});
    }

    void fileIndexOnClick()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        FileListBox *list = m_window->files;
        list->addItems({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"});
        // Before any click the label shows its initial text, spaced and with 0. A click on the
        // third entry gives the 1-based number 3, spelled the other way.
        QCOMPARE(m_window->TntLabel16->text(), QString("File index : 0 "));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(m_window->TntLabel16->text(), QString("File index: 3"));
    }

    // Each row is a sequence of double-clicks on entries ("2" = the third) and
    // Ctrl+Delete ("del"); then what the preview pane shows.
    void doubleClickToggle_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("sourceShown"); // the scroll box hidden
        QTest::addColumn<int>("hintEntry");    // -1: no hint
        QTest::addColumn<QSize>("imageSize");  // of TntImage2; empty: none
        QTest::addColumn<int>("errors");

        QTest::newRow("once shows the file") << QStringList{"0"} << true << 0 << QSize(40, 30) << 0;
        // A second double-click on the shown entry returns to the index and clears the hint, while
        // the image stays.
        QTest::newRow("twice goes back to the index") << QStringList{"0", "0"} << false << -1 << QSize(40, 30) << 0;
        QTest::newRow("another entry shows that file") << QStringList{"0", "1"} << true << 1 << QSize(20, 50) << 0;
        // Ctrl+Delete shows the index again, so the next double-click on the same entry only
        // clears the hint.
        QTest::newRow("after Ctrl+Delete only the hint is cleared")
            << QStringList{"0", "del", "0"} << false << -1 << QSize(40, 30) << 0;
        QTest::newRow("and the next shows the file again")
            << QStringList{"0", "del", "0", "0"} << true << 0 << QSize(40, 30) << 0;
        // A failing entry leaves the index shown, brings one message and still sets the hint to
        // its path.
        QTest::newRow("an unreadable file is reported") << QStringList{"2"} << false << 2 << QSize() << 1;
        QTest::newRow("then the same entry only clears the hint")
            << QStringList{"2", "2"} << false << -1 << QSize() << 1;
        QTest::newRow("an unknown type is reported") << QStringList{"3"} << false << 3 << QSize() << 1;
        // Opening a FIFO for reading blocks until a writer appears, so the row demands a refusal
        // instead.
        QTest::newRow("a FIFO is refused, not waited on") << QStringList{"4"} << false << 4 << QSize() << 1;
        // The name's bytes are not valid UTF-8, yet the file opens and shows at 30 x 30.
        QTest::newRow("a name that is not UTF-8 opens") << QStringList{"5"} << true << 5 << QSize(30, 30) << 0;
    }

    void doubleClickToggle()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, sourceShown);
        QFETCH(int, hintEntry);
        QFETCH(QSize, imageSize);
        QFETCH(int, errors);

        const QString bad = path("bad.jpg");
        SamplePictures::write(bad, "not a picture");
        const QString fifo = path("pipe.jpg");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QByteArray oddName = QFile::encodeName(m_dir->path()) + "/\xff\xfe.jpg";
        // LocalPath::fromNative turns the raw name into the QString the list holds.
        const QString odd = LocalPath::fromNative(oddName);
        // QTemporaryDir cannot remove a name it cannot decode.
        const auto removeOdd = qScopeGuard([&oddName] { ::unlink(oddName.constData()); });
        {
            // POSIX calls on the raw bytes, so the name reaches the file system unchanged.
            const int fd = ::open(oddName.constData(), O_WRONLY | O_CREAT, 0600);
            QVERIFY(fd >= 0);
            const QByteArray bytes = SamplePictures::jpeg(SamplePictures::halves(30, 30));
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        }
        // The step numbers index this list: 0 wide 40 x 30, 1 tall 20 x 50, 2 bad data, 3 unknown
        // type, 4 FIFO, 5 odd name.
        const QStringList list = {jpegFile("wide.jpg", 40, 30), jpegFile("tall.jpg", 20, 50), bad,
                                  path("notes.xyz"), fifo, odd};
        touch(path("notes.xyz"));
        m_window->files->addItems(list);

        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("del")) {
                ctrl(Qt::Key_Delete);
                continue;
            }
            // A double-click acts on the current row. NoUpdate keeps the selection empty, so a del
            // step removes nothing.
            m_window->files->setCurrentRow(step.toInt(), QItemSelectionModel::NoUpdate);
            emit m_window->files->doubleClicked();
        }

        // A hidden scroll box means the source picture is shown in place of the index.
        QCOMPARE(m_window->TntScrollBox1->isHidden(), sourceShown);
        // The status tip names the entry last shown or reported, and is empty once cleared.
        QCOMPARE(m_window->TntImage2->statusTip(), hintEntry < 0 ? QString() : list.at(hintEntry));
        // An image shown earlier stays after going back to the index.
        QCOMPARE(m_window->TntImage2->image().size(), imageSize.isValid() ? imageSize : QSize(0, 0));
        QCOMPARE(m_messages.size(), errors);
    }

    void doubleClickOnEmptyList()
    {
        // With no entries a double-click only reports: the index stays and no hint is set.
        emit m_window->files->doubleClicked();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(!m_window->TntScrollBox1->isHidden());
        QVERIFY(m_window->TntImage2->statusTip().isEmpty());
    }

    void folderButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("source, confirmed") << "TntButton1" << true;
        QTest::newRow("source, cancelled") << "TntButton1" << false;
        QTest::newRow("destination, confirmed") << "DestBtn" << true;
        QTest::newRow("destination, cancelled") << "DestBtn" << false;
    }

    void folderButtons()
    {
        QFETCH(QString, button);
        QFETCH(bool, confirm);
        // One test serves both buttons; source says which field should change.
        const bool source = button == QLatin1String("TntButton1");
        QDir().mkpath(path("photos"));
        QStringList captions;
        bool qtDialogForced = false;
        // Records the picker's caption and whether the Qt dialog was forced, then either confirms
        // with the photos folder or cancels.
        m_answer = [&](QDialog &dialog) {
            auto *picker = qobject_cast<QFileDialog *>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            captions << picker->windowTitle();
            // A folder needs no preview: the desktop's own dialog may be used.
            qtDialogForced = picker->testOption(QFileDialog::DontUseNativeDialog);
            if (!confirm)
                return int(QDialog::Rejected);
            picker->setDirectory(path("photos"));
            return int(QDialog::Accepted);
        };
        m_window->CopyFiles->setChecked(true);
        // Known values in every field and widget the source button is expected to reset, so the
        // destination button leaving them alone shows too.
        m_window->Folder->setText("/before");
        m_window->SaveFolder->setText("/before");
        m_window->TntImage1->setImage(SamplePictures::halves(10, 10));
        m_window->BrowseBtn->setEnabled(true);
        m_window->Bottom->showMessage("a hint");
        m_window->files->addItem("/p/a.jpg");

        QTest::mouseClick(m_window->findChild<QPushButton *>(button), Qt::LeftButton);

        // Both buttons open a picker with this caption.
        QCOMPARE(captions, QStringList{"Select source folder"});
        QVERIFY(!qtDialogForced);
        // A confirmed folder is stored with a trailing slash; a cancelled picker leaves the field
        // empty.
        const QString chosen = confirm ? path("photos") + "/" : QString();
        QCOMPARE((source ? m_window->Folder : m_window->SaveFolder)->text(), chosen);
        QCOMPARE((source ? m_window->SaveFolder : m_window->Folder)->text(), QString("/before"));
        // Only the source button clears TntImage1, disables BrowseBtn and clears the status
        // message. Neither button touches the file list.
        QCOMPARE(m_window->TntImage1->isEmpty(), source);
        QCOMPARE(m_window->BrowseBtn->isEnabled(), !source);
        QCOMPARE(m_window->Bottom->currentMessage().isEmpty(), source);
        QCOMPARE(m_window->files->count(), 1);
    }

    void dropAccepted_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("local file") << QUrl::fromLocalFile("/tmp/a.jpg") << true;
        // Only local files are accepted when the drag enters.
        QTest::newRow("web address") << QUrl("https://example.org/a.jpg") << false;
    }

    void dropAccepted()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, accepted);
        QMimeData data;
        data.setUrls({url});
        QWidget *viewport = m_window->files->viewport();
        QDragEnterEvent event(viewport->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
        QCOMPARE(event.isAccepted(), accepted);
    }

    void nameOrder_data()
    {
        NameOrder::addColumns();
        NameOrder::addRows();
    }

    // "Add files" and a dropped folder list each folder in name order.
    void nameOrder()
    {
        QFETCH(QByteArrayList, created);
        QFETCH(bool, subFolders);
        QFETCH(QByteArrayList, expected);
        const NameOrder::Folder folder(m_dir->path(), created);
        QVERIFY(folder.complete());
        QByteArrayList paths;
        for (const QByteArray &name : std::as_const(expected))
            paths << folder.path(name);
        m_window->Subs->setChecked(subFolders);

        addFiles(m_dir->path());
        // The same folder dropped after Add files must be listed again in the same order.
        drop({QUrl::fromLocalFile(m_dir->path())});
        waitForScans();
        QByteArrayList listed;
        // Compared as native bytes, so names that are not valid text still compare exactly.
        for (const QString &entry : entries())
            listed << LocalPath::toNative(entry);
        // The listing twice: once from the button, once from the drop.
        QCOMPARE(listed, paths + paths);
    }

    // Dropped folders are scanned with the present settings, dropped files
    // added when their extension is listed, all in the order of the drop.
    void dropFilesAndFolders_data()
    {
        QTest::addColumn<bool>("subs");
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sub-folders")
            << true << ".jpg.jpeg"
            << QStringList{"one.jpg", "f1/a.jpg", "f1/s/b.jpg", "f2/c.jpg", "two.jpeg"};
        QTest::newRow("no sub-folders")
            << false << ".jpg.jpeg" << QStringList{"one.jpg", "f1/a.jpg", "f2/c.jpg", "two.jpeg"};
        QTest::newRow("star")
            << false << "*" << QStringList{"one.jpg", "f1/a.jpg", "f1/p.png", "f2/c.jpg", "two.jpeg"};
    }

    void dropFilesAndFolders()
    {
        QFETCH(bool, subs);
        QFETCH(QString, extensions);
        QFETCH(QStringList, expected);
        for (const char *name : {"one.jpg", "two.jpeg", "three.txt", "f1/a.jpg", "f1/p.png", "f1/s/b.jpg",
                                 "f2/c.jpg"})
            touch(path(name));
        m_window->Subs->setChecked(subs);
        m_window->Extensions->setText(extensions);
        // three.txt has no listed extension and gone.jpg does not exist, so neither becomes an
        // entry.
        drop({QUrl::fromLocalFile(path("one.jpg")), QUrl::fromLocalFile(path("three.txt")),
              QUrl::fromLocalFile(path("f1")), QUrl::fromLocalFile(path("f2")),
              QUrl::fromLocalFile(path("two.jpeg")), QUrl::fromLocalFile(path("gone.jpg"))});
        QTRY_COMPARE_WITH_TIMEOUT(m_window->files->count(), expected.size(), 60000);
        waitForScans();
        QStringList paths;
        for (const QString &name : std::as_const(expected))
            paths << path(name);
        // Within one folder name order holds; between the drop's items, the drop's.
        QCOMPARE(entries(), paths);
        // The count takes in every dropped file and every scanned entry.
        QCOMPARE(m_window->TntLabel7->text(), QString::number(expected.size()));
        QCOMPARE(m_window->SelFilesBtn->text(), QString("Add files"));
    }

    void dropKeepsBytesOfName()
    {
        // A name given as raw bytes, which the test needs to see kept exactly.
        const QByteArray raw = QFile::encodeName(m_dir->path()) + "/\xe9t\xe9.jpg";
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        const auto removeRaw = qScopeGuard([&raw] { ::unlink(raw.constData()); });
        // The URL is built from the percent-encoded raw bytes, slashes left as they are, so it
        // carries the exact bytes rather than a text decoding of them.
        const QUrl url(QStringLiteral("file://")
                       + QString::fromLatin1(raw.toPercentEncoding("/")));
        drop({url});
        QCOMPARE(m_window->files->count(), 1);
        // The entry turns back into the very bytes on disk.
        QCOMPARE(LocalPath::toNative(m_window->files->item(0)->text()), raw);
    }
};

QTEST_MAIN(TestFileList)
#include "tst_filelist.moc"

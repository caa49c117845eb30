/*
 * A file list that can keep its entries in case-insensitive locale order, whoever adds them, and
 * that puts off repeated layouts while many entries arrive. Entries added through QListWidget
 * calls are moved into place when the model reports them; m_placing tells that handler to leave
 * alone rows the list is placing itself. Clicks, key presses and drops of local files are passed
 * on as signals.
 */
#include "widgets/filelistbox.h"

#include "paths/fileprobe.h"

#include <QDropEvent>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Every entry is one line of the same height.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A fixed height lets the uniform item sizes hold for every entry.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FileListBox::ItemHeight};
    }
};

// The local files of a drop.
QStringList localPathsOf(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (const QString path = localPathFromUrl(url); !path.isEmpty())
            paths << path;
    }
    return paths;
}

// Whether a drag carries at least one local file: checked at every move, so
// without decoding the whole list.
bool offersLocalFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

} // namespace

FileListBox::FileListBox(QWidget *parent)
    : QListWidget(parent), m_collator(QLocale())
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_pendingLayout.setSingleShot(true);
    m_pendingLayout.setInterval(BulkLayoutInterval);
    // The deferred layout doItemsLayout put off while adding in bulk.
    connect(&m_pendingLayout, &QTimer::timeout, this, [this] {
        QListWidget::doItemsLayout();
        m_sinceLayout.restart();
        viewport()->update();
    });

    // Entries added with addItem & co. by anyone are moved to their place here.
    // The view and the selection model have seen the insertion already: they
    // connected to the model before this list did.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // Rows this list inserts itself are already in place; placing them again would
                // repeat the insert.
                if (m_sorted && !m_placing)
                    placeInsertedRows(first, last);
            });
}

void FileListBox::setBulkAdding(bool on)
{
    m_bulk = on;
    // Ending a bulk add runs any layout still waiting, so the list shows every entry at once.
    if (!on && m_pendingLayout.isActive()) {
        m_pendingLayout.stop();
        QListWidget::doItemsLayout();
        viewport()->update();
    }
}

void FileListBox::doItemsLayout()
{
    // While adding in bulk, a layout within BulkLayoutInterval of the last is left to the timer,
    // so a stream of additions lays out about once per interval.
    if (m_bulk && m_sinceLayout.isValid() && m_sinceLayout.elapsed() < BulkLayoutInterval) {
        if (!m_pendingLayout.isActive())
            m_pendingLayout.start();
        return;
    }
    QListWidget::doItemsLayout();
    m_sinceLayout.restart();
}

void FileListBox::addPath(const QString &path)
{
    if (!m_sorted) {
        addItem(path);
        return;
    }
    const QScopedValueRollback placing(m_placing, true);
    insertItem(sortedRow(path, count()), path);
}

// Binary search for the first row that sorts after path among rows 0 to end. Equal texts go after
// the existing ones: with "a", "b", "c", inserting "B" compares equal to "b" and lands at row 2.
int FileListBox::sortedRow(const QString &path, int end) const
{
    int low = 0;
    int high = end;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (m_collator.compare(path, item(middle)->text()) < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void FileListBox::placeInsertedRows(int first, int last)
{
    const QScopedValueRollback placing(m_placing, true);
    // The same item objects go back in, so a caller's pointer to one stays good.
    QList<QListWidgetItem *> fresh;
    // Taken bottom up so the rows above keep their numbers; prepending keeps their original order.
    for (int row = last; row >= first; --row)
        fresh.prepend(takeItem(row));
    for (QListWidgetItem *entry : std::as_const(fresh))
        insertItem(sortedRow(entry->text(), count()), entry);
}

void FileListBox::setSortedMode(bool on)
{
    if (on == m_sorted)
        return;
    m_sorted = on;
    if (!on)
        return;

    const int n = count();
    const QStringList texts = paths();
    // compare() rather than sort keys: in the C locale Qt's keys ignore the
    // collator's case setting.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // order[newRow] is the old row; the stable sort keeps entries that compare equal in their old
    // order.
    std::stable_sort(order.begin(), order.end(), [this, &texts](int a, int b) {
        return m_collator.compare(texts.at(a), texts.at(b)) < 0;
    });

    std::vector<bool> selected(n);
    for (int row = 0; row < n; ++row)
        selected[row] = item(row)->isSelected();
    const int current = currentRow();

    QStringList sorted;
    sorted.reserve(n);
    for (int row : order)
        sorted << texts.at(row);
    {
        const QScopedValueRollback placing(m_placing, true);
        // m_placing stops the insert handler from placing rows that are already sorted.
        clear();
        addItems(sorted);
    }

    QItemSelection selection;
    // Selected rows in one run become one range: old selected rows landing at new rows 3, 4 and 5
    // give one range 3 to 5.
    for (int row = 0; row < n; ++row) {
        if (!selected[order[row]])
            continue;
        int end = row;
        while (end + 1 < n && selected[order[end + 1]])
            ++end;
        selection.select(model()->index(row, 0), model()->index(end, 0));
        row = end;
    }
    selectionModel()->select(selection, QItemSelectionModel::Select);
    if (current >= 0) {
        // The new row of the entry that was current; NoUpdate leaves the selection just rebuilt.
        const int moved = int(std::find(order.begin(), order.end(), current) - order.begin());
        selectionModel()->setCurrentIndex(model()->index(moved, 0), QItemSelectionModel::NoUpdate);
    }
}

QStringList FileListBox::paths() const
{
    QStringList all;
    all.reserve(count());
    for (int row = 0; row < count(); ++row)
        all << item(row)->text();
    return all;
}

void FileListBox::removeSelected()
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    std::vector<int> rows;
    rows.reserve(chosen.size());
    for (const QModelIndex &index : chosen)
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    // From the bottom up, so the rows still to go keep their numbers.
    for (auto end = rows.end(); end != rows.begin();) {
        auto start = std::prev(end);
        while (start != rows.begin() && *std::prev(start) == *start - 1)
            --start;
        model()->removeRows(*start, *std::prev(end) - *start + 1);
        end = start;
    }
}

void FileListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    // Only a left release counts as a click.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void FileListBox::keyPressEvent(QKeyEvent *event)
{
    // Listeners see every key first; the copy shortcut stops here, so the base list does not act
    // on it.
    emit keyDown(event);
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        return;
    }
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    // A key that moved the current row counts as a click.
    if (currentRow() != before)
        emit clicked();
}

void FileListBox::dragEnterEvent(QDragEnterEvent *event)
{
    // Refusing here makes the cursor show that a drop would not be taken.
    if (!offersLocalFiles(event->mimeData()))
        event->ignore();
    else
        event->acceptProposedAction();
}

void FileListBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (!offersLocalFiles(event->mimeData()))
        event->ignore();
    else
        event->acceptProposedAction();
}

void FileListBox::dropEvent(QDropEvent *event)
{
    const QStringList dropped = localPathsOf(event->mimeData());
    if (dropped.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The list itself adds nothing; listeners decide what to do with the paths.
    emit pathsDropped(dropped);
}

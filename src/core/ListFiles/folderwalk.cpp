#include "ListFiles/folderwalk.h"

#include "ListFiles/extensionrule.h"
#include "paths/localpath.h"
#include "picture/datetaken.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QScopeGuard>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using DirHandle = std::unique_ptr<DIR, int (*)(DIR *)>;

// A listed entry that survived the name test, with what ordering it needs.
struct Listed
{
    tDirEntry entry;
    QString name;
    QCollatorSortKey key;
};

// The order file managers show: case ignored, digit runs compared as numbers,
// in the user's language. The C locale's collator compares code points and
// ignores numeric mode, and C is what a process gets when LANG is unset (CI,
// cron, services); English stands in, its collation being Unicode's default.
QCollator folderCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

class Walker
{
public:
    Walker(const WalkOptions &options, const std::function<bool(const QString &)> &found,
           const std::function<bool()> &stopRequested)
        : m_options(options), m_found(found), m_stopRequested(stopRequested),
          m_collator(folderCollator())
    {
    }

    // folder ends with "/". Returns false when found asked to end the walk.
    bool walk(const QByteArray &folder);

private:
    std::vector<Listed> listing(DIR *dir, int dirFd);
    void reorder(std::vector<Listed> &entries, const QByteArray &folder) const;
    bool onWalkPath(dev_t device, ino_t inode) const;

    const WalkOptions &m_options;
    const std::function<bool(const QString &)> &m_found;
    const std::function<bool()> &m_stopRequested;
    QCollator m_collator;
    // The folders from the start folder down to the one being listed, so that
    // a link leading back up is not walked again.
    std::vector<std::pair<dev_t, ino_t>> m_walkPath;
};

bool Walker::walk(const QByteArray &folder)
{
    const DirHandle dir(opendir(folder.constData()), closedir);
    if (!dir)
        return true;
    if (m_stopRequested && m_stopRequested())
        return true;

    const int dirFd = dirfd(dir.get());
    struct stat self;
    if (fstat(dirFd, &self) != 0 || onWalkPath(self.st_dev, self.st_ino))
        return true;
    m_walkPath.emplace_back(self.st_dev, self.st_ino);
    const auto leave = qScopeGuard([this] { m_walkPath.pop_back(); });

    const QString folderText = m_options.fullPath ? LocalPath::fromNative(folder) : QString();
    std::vector<Listed> entries = listing(dir.get(), dirFd);
    reorder(entries, folder);
    for (const Listed &listed : entries) {
        if (m_options.subFolders && IsSubFolder(listed.entry)) {
            if (!walk(folder + listed.entry.name + '/'))
                return false;
        } else if (!m_found(m_options.fullPath ? folderText + listed.name : listed.name)) {
            return false;
        }
    }
    return true;
}

// The entries the walk will act on, in name order. Reading the whole listing
// first is what lets it be sorted; the name test comes first so that only
// what is kept gets a sort key.
std::vector<Listed> Walker::listing(DIR *dir, int dirFd)
{
    std::vector<Listed> kept;
    const auto keep = [&](tDirEntry &&entry, QString &&name) {
        QCollatorSortKey key = m_collator.sortKey(name);
        kept.push_back({std::move(entry), std::move(name), std::move(key)});
    };
    while (const dirent *found = readdir(dir)) {
        tDirEntry entry{QByteArray(found->d_name), found->d_type == DT_DIR};
        if (m_options.subFolders) {
            // Links and file systems that give no type need a look at the
            // target; a link that leads nowhere stays a file.
            if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) {
                struct stat target;
                entry.isDirectory = fstatat(dirFd, found->d_name, &target, 0) == 0
                    && S_ISDIR(target.st_mode);
            }
            if (IsSubFolder(entry)) {
                QString name = LocalPath::fromNative(entry.name);
                keep(std::move(entry), std::move(name));
                continue;
            }
        }
        if (entry.name.startsWith('.'))
            continue;
        QString name = LocalPath::fromNative(entry.name);
        if (ScanAccepts(name.toLower(), m_options.extensions))
            keep(std::move(entry), std::move(name));
    }
    // Names the collator finds equal (a.jpg and A.jpg) go by their bytes, so
    // the order never depends on the file system's.
    std::sort(kept.begin(), kept.end(), [](const Listed &a, const Listed &b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.entry.name < b.entry.name;
    });
    return kept;
}

// entries come in name order; the other orders start from it, so that equal
// dates keep name order.
void Walker::reorder(std::vector<Listed> &entries, const QByteArray &folder) const
{
    const ScanOrder order = m_options.order;
    if (order == ScanOrder::DateTaken || order == ScanOrder::DateTakenReversed) {
        // Files first, then the sub-folders (they have no date of their own).
        const auto subFolders = std::stable_partition(entries.begin(), entries.end(), [this](const Listed &listed) {
            return !(m_options.subFolders && IsSubFolder(listed.entry));
        });
        std::vector<std::pair<QDateTime, Listed>> dated;
        dated.reserve(std::size_t(subFolders - entries.begin()));
        for (auto it = entries.begin(); it != subFolders; ++it)
            dated.emplace_back(DateTaken(LocalPath::fromNative(folder + it->entry.name)), std::move(*it));
        // An undated file (one that cannot be read) goes after the dated ones.
        std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) {
            if (a.first.isValid() != b.first.isValid())
                return a.first.isValid();
            return a.first.isValid() && a.first < b.first;
        });
        auto to = entries.begin();
        for (auto &[taken, listed] : dated)
            *to++ = std::move(listed);
    }
    if (order == ScanOrder::NameReversed || order == ScanOrder::DateTakenReversed)
        std::reverse(entries.begin(), entries.end());
}

bool Walker::onWalkPath(dev_t device, ino_t inode) const
{
    return std::find(m_walkPath.cbegin(), m_walkPath.cend(), std::pair(device, inode))
        != m_walkPath.cend();
}

} // namespace

bool IsSubFolder(const tDirEntry &entry)
{
    return entry.isDirectory && entry.name != "." && entry.name != "..";
}

void WalkFolder(const QByteArray &folder, const WalkOptions &options,
                const std::function<bool(const QString &path)> &found,
                const std::function<bool()> &stopRequested)
{
    // An empty path would otherwise become "/" and walk the whole disk.
    if (folder.isEmpty())
        return;
    Walker walker(options, found, stopRequested);
    walker.walk(folder.endsWith('/') ? folder : folder + '/');
}

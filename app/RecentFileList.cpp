/*
 * Reads and writes the recent-file list through the settings helpers on every call, so the object
 * holds no copy of its own; Add and Remove emit changed after writing. FillMenu rebuilds the File
 * menu's entries from actions the caller supplies, and EntryText makes their labels.
 */
#include "app/RecentFileList.h"

#include "app/MenuResources.h"

#include "platform/Settings.h"
#include "screens/CommandTable.h"

#include <QAction>
#include <QMenu>

namespace {
constexpr int kMaxShownPath = 60;  // characters of a path shown in the menu
}

QStringList CRecentFileList::Paths() const
{
    QStringList paths;
    for (const std::string& path : ReadRecentFiles())
        paths.append(QString::fromStdString(path));
    return paths;
}

void CRecentFileList::Add(const QString& path)
{
    AddRecentFile(path.toStdString());
    emit changed();
}

void CRecentFileList::Remove(const QString& path)
{
    // Every entry equal to path is dropped, duplicates included, and the rest keep their order.
    std::vector<std::string> kept;
    for (const std::string& old : ReadRecentFiles())
        if (QString::fromStdString(old) != path)
            kept.push_back(old);
    WriteRecentFiles(kept);
    emit changed();
}

QString CRecentFileList::At(int index) const
{
    const QStringList paths = Paths();
    return index >= 0 && index < paths.size() ? paths.at(index) : QString();
}

QString CRecentFileList::EntryText(int index, const QString& path)
{
    QString shown = path;
    if (shown.size() > kMaxShownPath) {
        // keep = (60 - 3) / 2 = 28, so a 61-character path shows its first 28 characters, "..."
        // and its last 28: 59 in all.
        const int keep = (kMaxShownPath - 3) / 2;
        shown = shown.left(keep) + QStringLiteral("...") + shown.right(keep);
    }
    // A "&" in a path would otherwise mark a shortcut letter.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

void CRecentFileList::FillMenu(QMenu* fileMenu, const QList<QAction*>& entries)
{
    // Earlier entries are found by a command number in the recent range or by the "recent-end"
    // separator name; both are removed and deleted later.
    for (QAction* old : fileMenu->actions()) {
        const int command = CommandOf(old);
        if (command >= ID_FILE_MRU_FILE1 && command < ID_FILE_MRU_FILE1 + kRecentFileCount) {
            fileMenu->removeAction(old);
            old->deleteLater();
        }
        if (old->objectName() == QLatin1String("recent-end")) {
            fileMenu->removeAction(old);
            old->deleteLater();
        }
    }
    QAction* place = nullptr;
    const QList<QAction*> items = fileMenu->actions();
    // The action after the last separator named "recent" is the insertion point. Without one,
    // place stays null and insertAction appends at the end.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->objectName() == QLatin1String("recent") && i + 1 < items.size())
            place = items[i + 1];
    for (QAction* entry : entries)
        fileMenu->insertAction(place, MenuEntryFor(entry, fileMenu));
    if (!entries.isEmpty())
        fileMenu->insertSeparator(place)->setObjectName("recent-end");
}

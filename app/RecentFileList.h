// The recent-file list of the File menu: the last four datasets opened, newest first, kept in
// the per-user settings. Entries show as "&1 path" ... "&4 path" before the menu's "E&xit"; the
// application owns their actions (ID_FILE_MRU_FILE1 + index) and the list says when it changed.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

class CRecentFileList : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QStringList Paths() const;
    // Puts `path` first, keeping at most four entries without duplicates.
    void Add(const QString& path);
    void Remove(const QString& path);
    // The path of entry `index` (0 = newest); empty when there is none.
    QString At(int index) const;

    // Puts `entries` (the entries' actions, newest first) into `fileMenu` after its separator
    // named "recent", in place of the entries placed before, with a separator after them.
    static void FillMenu(QMenu* fileMenu, const QList<QAction*>& entries);

    // The menu text of entry `index`: "&1 " and the path, shortened in the middle when long.
    static QString EntryText(int index, const QString& path);

signals:
    // Add or Remove changed the list.
    void changed();
};

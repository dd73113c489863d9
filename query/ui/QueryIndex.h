// CQueryIndex: the query index, the left-hand pane of the result screen. One row per live query
// in the user's order (USER_ORDER); the row keeps the query's index in the query list. Choosing
// a row (click or arrow keys) asks the screen to run that query, a double click or Enter on the
// current row to open it in the query editor; the context menu (right button or menu key) holds
// "New Query", "Edit Query", "Delete Query" and "Clear". A row dragged with the mouse, or moved
// with Alt+Up / Alt+Down, takes its new place and becomes current. The row under the mouse is
// drawn raised with underlined text, the current row sunken.
#pragma once

#include "query/QueryStore.h"
#include "widgets/DragDropListCtrl.h"

#include <vector>

class QMenu;

// Places the live queries on rows by USER_ORDER: when two claim the same row (or one claims no
// valid row), the later takes the first free row and its USER_ORDER becomes that row. Returns,
// per row, the index of the query in `queries`.
std::vector<int> PlaceQueriesByUserOrder(std::vector<tagQUERY>& queries);

class CQueryIndex : public CDragDropListCtrl {
    Q_OBJECT

public:
    explicit CQueryIndex(QWidget* parent = nullptr);

    // Shows `queries` (the screen's own list, whose USER_ORDER the collision rule may change)
    // and makes the row of `currentQuery` (an index into the list, -1: none) current.
    void Fill(std::vector<tagQUERY>& queries, int currentQuery);
    // The query index kept by `row`, -1 when none.
    int QueryAt(int row) const;
    int CurrentRow() const;
    // The width the longest name needs.
    int WidestName() const;
    bool HasTemporaryQueries() const { return hasTemporary_; }
    // The context menu, for a caller that wants to show or test it.
    QMenu* ContextMenu() const { return menu_; }

signals:
    void queryChosen(int queryIndex);
    void queryOpened(int queryIndex);
    void commandChosen(int command);
    // Fill put the rows anew (HasTemporaryQueries may answer differently).
    void filled();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnCurrentChanged(QTreeWidgetItem* current);
    void MoveCurrentRow(int step);

    QMenu* menu_;
    QAction* clear_;
    bool filling_ = false;
    bool hasTemporary_ = false;
};

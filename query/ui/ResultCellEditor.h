// CResultCellEditor: the in-place editors of the result list. A parameter cell of an item row is
// edited by the editor its column's header code names: 1 the value combo box (the parameter's
// values and "(Blank)", at least 200 pixels wide), 2 the numbers-only box, 3 the calendar dialog.
// Each edit that ends with a different value is handed to the result model's pending changes
// (CValueChanges), which set the cell text; nothing is written before the screen saves.
//
// At most one editor is open. It lives over the list's viewport at its cell and is never left
// floating over another one: the list commits it (as Enter would) before it scrolls, resizes or
// moves columns, and a replaced list (a fill, a re-sort) cancels it.
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

class CDovaneView;
class QTableView;
class QWidget;

class CResultCellEditor : public QObject {
    Q_OBJECT

public:
    static constexpr int kMinComboWidth = 200;    // pixels
    static constexpr int kComboListHeight = 100;  // pixels the open list gives the choices

    CResultCellEditor(QTableView& list, CDovaneView& view);

    // Whether the cell has an editor: a parameter column of an item row.
    bool HasEditor(const QModelIndex& cell) const;
    // Opens the cell's editor (the calendar runs to its end at once). False when the cell has
    // none. An editor already open is committed first.
    bool Open(const QModelIndex& cell);
    bool IsOpen() const { return !editor_.isNull(); }
    // The open editor (the combo box or the number box), else null.
    QWidget* Editor() const { return editor_; }
    // Ends the open edit as Enter does (the text is taken) / as Escape does (nothing changes).
    void Commit();
    void Cancel();

signals:
    // A cell's value changed: a change is now pending.
    void cellEdited(int row, int column);

private:
    void OpenChoice(int row, int column, const QRect& cell);
    void OpenNumber(int row, int column, const QRect& cell);
    void OpenCalendar(int row, int column);
    void Place(QWidget* editor, const QRect& cell, int minWidth);
    void Close();
    void SendKey(int key);

    QTableView& list_;
    CDovaneView& view_;
    QPointer<QWidget> editor_;
};

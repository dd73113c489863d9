// CQueryContent: the result list, the right-hand pane of the result screen. A table view over
// the result model (through CResultListModel) that shows the check box column, Links, the
// parameter columns and Item, with the footer row last; a delegate paints the cells in the
// colours the model chooses. The list lays its columns out from the model after every fill:
// widths as the model holds them, the Links column at width 0 while "Show Links" is off, the
// header hidden when no query is current and disabled when the query matched nothing. A user
// who drags a divider changes the model's width array; one who drags a parameter column to
// another place (or presses Ctrl+Left / Ctrl+Right) re-sorts the rows by the new column order.
// Space toggles the current row's check mark. The header's context menu (also on the menu key)
// holds "Restore Links column".
//
// The list is also a grid editor: a double-click, F2 or Enter on a parameter cell of an item row
// opens that cell's in-place editor (CResultCellEditor); on the check box, Links or Item column
// it asks for "Edit item" instead. While the frame's colour tool is open the current cell's frame
// blinks (400 ms).
#pragma once

#include "query/DovaneView.h"

#include <QBasicTimer>
#include <QTableView>

#include <functional>

class CResultCellEditor;
class CResultListModel;
class QMenu;

inline constexpr const char* kRestoreLinksText = "Restore Links column";

class CQueryContent : public QTableView, public IColumnMeasure {
    Q_OBJECT

public:
    explicit CQueryContent(CDovaneView& view, QWidget* parent = nullptr);

    CDovaneView& View() const { return view_; }
    CResultListModel* ResultModel() const { return model_; }

    // ---- IColumnMeasure: the widths of a first fill in this list's font ----------------------
    int TextWidth(const std::string& text) const override;
    int CheckBoxColumnWidth() const override;

    // The "Show Links" setting (read when the list is made, written when the user toggles it).
    // The "Show Links" setting, read when the list first needs it (the screen's first showing).
    bool LinksShown() const;
    // "Restore Links column": toggles the setting, stores it and shows or hides column 1.
    void ToggleLinksColumn();

    // Mark all / Unmark all: every row, the footer row too.
    void MarkAll(bool checked);
    // Toggles the check mark of a row.
    void ToggleCheck(int row);
    // The header's context menu, for a caller that wants to show or test it.
    QMenu* HeaderMenu() const { return headerMenu_; }
    // "Restore Links column" of the header menu: checked while the Links column shows, enabled
    // while the list has more than the check box column; kept so after every fill and toggle.
    QAction* RestoreLinksAction() const { return restoreLinks_; }

    // The texts shown when the list is empty, centred under the header: while a run works,
    // the text it is shown with (an empty list then means only that its rows are not there yet).
    QString EmptyText() const;
    void SetRunningText(const QString& text);

    // ---- In-place editing ------------------------------------------------------------------------
    // Opens the editor of `cell`, or asks for "Edit item" on a cell of an item row without one.
    void EditCell(const QModelIndex& cell);
    CResultCellEditor& CellEditor() const { return *editor_; }
    // Ends an open editor as Enter does: its text becomes a pending change.
    void CommitEditor();
    // Asked before a column drag re-sorts the rows (pending edits would be lost); false keeps
    // the columns where they were.
    void SetReorderGuard(std::function<bool()> guard) { reorderGuard_ = std::move(guard); }

    // ---- The colour tool's blinking frame ---------------------------------------------------------
    void StartBlink();
    void StopBlink();
    // -1 while the frame does not blink, else the phase (0 or 1) of the current tick.
    int BlinkPhase() const { return blinkTimer_.isActive() ? blinkPhase_ : -1; }

signals:
    // The user re-sorted the rows by dragging or moving a parameter column.
    void columnOrderChanged();
    // Check marks, the current row or the whole list changed: the screen re-enables commands.
    void listStateChanged();
    // "Edit item" for the item of the current row.
    void editItemRequested();
    // An in-place edit left a pending change.
    void cellEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void LayOutColumns();
    void ApplyColumnWidths();
    void ApplyColumnOrder();
    void OnSectionResized(int column, int oldWidth, int newWidth);
    void OnSectionMoved();
    void ApplyDisplayedOrder();
    void MoveCurrentColumn(int step);
    void ShowHeaderMenu(const QPoint& at);
    PermutationOrder DisplayedOrder() const;

    CDovaneView& view_;
    CResultListModel* model_;
    QMenu* headerMenu_;
    QAction* restoreLinks_;
    mutable bool linksShown_ = true;
    mutable bool linksSettingRead_ = false;
    bool layingOut_ = false;
    QString runningText_;
    bool orderPending_ = false;
    CResultCellEditor* editor_;
    std::function<bool()> reorderGuard_;
    QBasicTimer blinkTimer_;
    int blinkPhase_ = 0;
};

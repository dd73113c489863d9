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
#pragma once

#include "query/DovaneView.h"

#include <QTableView>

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

    // The texts shown when the list is empty, centred under the header.
    QString EmptyText() const;

signals:
    // The user re-sorted the rows by dragging or moving a parameter column.
    void columnOrderChanged();
    // Check marks, the current row or the whole list changed: the screen re-enables commands.
    void listStateChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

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
    bool orderPending_ = false;
};

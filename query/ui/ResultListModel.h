// CResultListModel: the thin table model between the result list widget and the result model
// CDovaneView. It keeps no copy of the rows: each cell's text, check mark, alignment and colours
// are asked of CDovaneView when the view paints it, so a million-row result costs the list
// nothing beyond what the result model already holds. Model columns are the list columns in
// their stored order (0 check box, 1 Links, 2..n+1 parameters, n+2 Item); the header moves them
// on screen.
#pragma once

#include "query/DovaneView.h"

#include <QAbstractTableModel>

class CResultListModel : public QAbstractTableModel, private IResultObserver {
    Q_OBJECT

public:
    // Roles beyond Qt's: the cell's colours as COLORREF values, for the delegate.
    enum Role { CellBackgroundRole = Qt::UserRole + 1, CellTextColourRole, ItemDataRole };

    explicit CResultListModel(CDovaneView& view, QObject* parent = nullptr);
    ~CResultListModel() override;

    CDovaneView& View() const { return view_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The whole list was replaced (a fill, a re-sort, a deletion): the view lays out its
    // columns again from the result model.
    void listReplaced();

private:
    void ListAboutToChange() override;
    void ListChanged() override;
    void CellChanged(int row, int column) override;

    CDovaneView& view_;
    int resetDepth_ = 0;
};

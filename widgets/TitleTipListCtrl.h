// CTitleTipListCtrl: the report-style list of the item value grid, the links list and the
// condition grid: a QTableView over the host's model with grid lines, whole-row selection and
// fixed 20-pixel rows. When the pointer rests on a cell whose text is wider than the cell, a tip
// over the cell shows the whole text (the model's own tool tip wins when it gives one); screen
// readers read the whole text as the cell's name anyway.
//
// In-place editing is the host's: F2 or Enter on the current cell emits EditRequested (a click
// arrives as QAbstractItemView::clicked), and PlaceEditorOverCell puts the host's editor widget
// over a cell. CTitleTipDelegate paints the model's colours and, where the model gives a
// FrameColourRole colour, a frame around the cell (the row blink).
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

class CTitleTipDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // A QColor for a two-pixel frame around the cell.
    static constexpr int FrameColourRole = Qt::UserRole + 0x100;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the display text of `index` is wider than the room `option` gives it.
    bool IsTextClipped(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

class CTitleTipListCtrl : public QTableView {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 20;

    explicit CTitleTipListCtrl(QWidget* parent = nullptr);

    // Whether the text of `index` is clipped in its cell as the list shows it now.
    bool IsTextClipped(const QModelIndex& index) const;

    // Makes `editor` a child of the viewport over the cell of `index`, at least `minimum` large
    // (the cell's own size by default), shows it and gives it the focus.
    void PlaceEditorOverCell(QWidget* editor, const QModelIndex& index, QSize minimum = QSize());

signals:
    void EditRequested(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CTitleTipDelegate* delegate_;
};

// CResultCellDelegate: paints one cell of the result list. Every cell is filled with the colours
// the result model chooses for it (cell, row, column, then the query's defaults); column 0 shows
// the row's check box; texts are drawn on one line, vertically centred, with the column's
// alignment, cut short with an ellipsis, or cut off at the cell's edge where not even the
// ellipsis fits; the current cell gets an inverted one-pixel frame, or a frame that alternates
// two colours while the colour tool blinks it.
#pragma once

#include <QStyledItemDelegate>

class CResultCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A click anywhere in a column-0 cell toggles the row's check mark.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The space between a cell's border and its text, on either side.
    static constexpr int kTextMargin = 4;

private:
    void PaintCheckBox(QPainter* painter, const QStyleOptionViewItem& option, bool checked) const;
    static void PaintCurrentFrame(QPainter* painter, const QRect& rect);
    static void PaintBlinkingFrame(QPainter* painter, const QRect& rect, const QPalette& palette,
                                   int phase);
};

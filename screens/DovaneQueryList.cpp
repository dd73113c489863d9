// The condition grid: where its value button sits, how it is drawn and what a click means.
#include "screens/DovaneQueryList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Paints the model's cells as the title-tip list does and, in the Value column, a small push
// button with an ellipsis at the cell's right edge; the text stops before the button.
class CValueButtonDelegate : public CTitleTipDelegate {
public:
    using CTitleTipDelegate::CTitleTipDelegate;

    // Only the Value column gets this delegate, installed in the constructor below; the paint and
    // ButtonRect here must agree, since ValueButtonRect uses ButtonRect to hit-test clicks on the
    // button painted here.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (index.column() != CDovaneQueryList::ColValue) {
            CTitleTipDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem textOption(option);
        textOption.rect.setRight(option.rect.right() - CDovaneQueryList::kButtonSize);
        CTitleTipDelegate::paint(painter, textOption, index);
        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        // With no widget in the option, the button is drawn in the application style.
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }

    static QRect ButtonRect(const QRect& cell)
    {
        const int size = CDovaneQueryList::kButtonSize;
        // Example: a cell with right 199, top 40 and height 24 gives a button at x = 199 - 16 + 1
        // = 184, y = 40 + (24 - 16) / 2 = 44, 16 by 16, whose right edge 184 + 16 - 1 = 199 meets
        // the cell's.
        return QRect(cell.right() - size + 1, cell.top() + (cell.height() - size) / 2, size, size);
    }
};

}  // namespace

CDovaneQueryList::CDovaneQueryList(QWidget* parent) : CTitleTipListCtrl(parent)
{
    setItemDelegateForColumn(ColValue, new CValueButtonDelegate(this));
}

QRect CDovaneQueryList::ValueButtonRect(int row) const
{
    // With no model there is no cell; the empty rect contains no point, so no click reaches the
    // value button.
    if (!model())
        return {};
    // visualRect is in viewport coordinates, the same as the mouse positions tested in
    // mouseReleaseEvent.
    return CValueButtonDelegate::ButtonRect(visualRect(model()->index(row, ColValue)));
}

void CDovaneQueryList::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex index = currentIndex();
    const bool f2 = event->key() == Qt::Key_F2;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter, and F2 off the Formula column, ask for the value dialog; accepting the key keeps the
    // base list from handling it as well.
    if (index.isValid() && (f2 || enter)) {
        if (f2 && index.column() == ColFormula)
            emit FormulaEditRequested(index.row());
        else
            emit ValueEditRequested(index.row());
        event->accept();
        return;
    }
    CTitleTipListCtrl::keyPressEvent(event);
}

void CDovaneQueryList::mouseReleaseEvent(QMouseEvent* event)
{
    // The base runs first so the clicked row is current before a signal goes out.
    CTitleTipListCtrl::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    // A click elsewhere in the Value cell only selects; anywhere in a Formula cell asks for the
    // formula editor.
    if (index.column() == ColValue &&
        ValueButtonRect(index.row()).contains(event->position().toPoint()))
        emit ValueEditRequested(index.row());
    else if (index.column() == ColFormula)
        emit FormulaEditRequested(index.row());
}

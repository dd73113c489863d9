/*
 * A report-style table view whose delegate shows a cell's whole text as a tip when it does not
 * fit, and frames a cell when the model asks for it. The delegate's IsTextClipped measures the
 * display text against the style's text rectangle. The view's IsTextClipped builds the option for
 * a cell as it is shown now and asks the delegate. Editing stays with the host: edit keys emit
 * EditRequested, and PlaceEditorOverCell puts the host's widget over the cell.
 */
#include "widgets/TitleTipListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

bool CTitleTipDelegate::IsTextClipped(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    // Fills the text, font metrics and decoration of this cell from the model, so the measure
    // matches what paint draws.
    initStyleOption(&item, index);
    if (item.text.isEmpty())
        return false;
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    // A margin on each side of the text. With a focus-frame margin of 2, text 100 pixels wide
    // needs 106, so a 105-pixel text rectangle counts as clipped.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    return item.fontMetrics.horizontalAdvance(item.text) + 2 * margin > textRect.width();
}

void CTitleTipDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant frame = index.data(FrameColourRole);
    if (!frame.isValid())
        return;
    painter->save();
    painter->setPen(QPen(frame.value<QColor>(), 2));
    painter->setBrush(Qt::NoBrush);
    // Inset by one pixel so the two-pixel pen, centred on the outline, stays inside the cell.
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
}

bool CTitleTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString tip = index.data(Qt::ToolTipRole).toString();
    if (tip.isEmpty() && IsTextClipped(option, index))
        tip = index.data(Qt::DisplayRole).toString();
    // Returns true even when nothing is shown, so the base class does not open a tip of its own.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Passing the cell rectangle hides the tip once the pointer leaves that cell.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

CTitleTipListCtrl::CTitleTipListCtrl(QWidget* parent)
    : QTableView(parent), delegate_(new CTitleTipDelegate(this))
{
    setItemDelegate(delegate_);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control; the arrow keys move between the cells.
    setTabKeyNavigation(false);
    setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
}

bool CTitleTipListCtrl::IsTextClipped(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return delegate_->IsTextClipped(option, index);
}

void CTitleTipListCtrl::PlaceEditorOverCell(QWidget* editor, const QModelIndex& index,
                                            QSize minimum)
{
    QRect cell = visualRect(index);
    // The default QSize() is invalid, with width and height of -1, so the cell's own size wins.
    cell.setWidth(std::max(cell.width(), minimum.width()));
    cell.setHeight(std::max(cell.height(), minimum.height()));
    editor->setParent(viewport());
    editor->setFont(font());
    editor->setGeometry(cell);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void CTitleTipListCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool editKey = event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return ||
                         event->key() == Qt::Key_Enter;
    // Edit keys are taken only when a current cell exists; otherwise the table handles them
    // normally.
    if (editKey && currentIndex().isValid()) {
        emit EditRequested(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Painting the cells of the result list from the colours and texts of the result model.
#include "query/ui/ResultCellDelegate.h"

#include "platform/QtColour.h"
#include "query/ui/QueryContent.h"
#include "query/ui/ResultListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

void CResultCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    painter->save();
    const QRect rect = option.rect;
    painter->fillRect(rect, ToQColor(index.data(CResultListModel::CellBackgroundRole).toUInt()));
    if (index.column() == 0) {
        PaintCheckBox(painter, option, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    } else {
        painter->setPen(ToQColor(index.data(CResultListModel::CellTextColourRole).toUInt()));
        painter->setFont(option.font);
        const QRect textRect = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        const QString full = index.data(Qt::DisplayRole).toString();
        QString text = option.fontMetrics.elidedText(full, Qt::ElideRight, textRect.width());
        int alignment = index.data(Qt::TextAlignmentRole).toInt();
        // A column too narrow for one character and the ellipsis (Links at its 20 pixels) shows
        // the start of its text cut off at the cell's edge: "Y" and "N" tell more than "…".
        if (!full.isEmpty() && (text.isEmpty() || text == QString(QChar(0x2026)))) {
            text = full;
            alignment = int(Qt::AlignLeft);  // drawText clips it to the text's rectangle
        }
        painter->drawText(textRect, alignment | int(Qt::AlignVCenter) | int(Qt::TextSingleLine),
                          text);
    }
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const auto* list = qobject_cast<const CQueryContent*>(option.widget);
    const int blink = list ? list->BlinkPhase() : -1;
    if (view && view->currentIndex() == index) {
        if (blink >= 0)
            PaintBlinkingFrame(painter, rect, option.palette, blink);
        else if (view->hasFocus())
            PaintCurrentFrame(painter, rect);
    }
    painter->restore();
}

bool CResultCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (index.column() != 0 || event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* click = static_cast<QMouseEvent*>(event);
    if (click->button() != Qt::LeftButton || !option.rect.contains(click->position().toPoint()))
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void CResultCellDelegate::PaintCheckBox(QPainter* painter, const QStyleOptionViewItem& option,
                                        bool checked) const
{
    QStyleOptionButton box;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget));
    box.rect = QRect(option.rect.topLeft() +
                         QPoint(kTextMargin, (option.rect.height() - size.height()) / 2),
                     size);
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

// While a colour is chosen the frame alternates between two colours on every tick.
void CResultCellDelegate::PaintBlinkingFrame(QPainter* painter, const QRect& rect,
                                             const QPalette& palette, int phase)
{
    painter->setPen(QPen(palette.color(phase == 0 ? QPalette::Highlight : QPalette::Dark), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(1, 1, -1, -1));
}

// Inverting the pixels under the frame keeps it visible on any cell colour.
void CResultCellDelegate::PaintCurrentFrame(QPainter* painter, const QRect& rect)
{
    painter->setCompositionMode(QPainter::CompositionMode_Difference);
    painter->setPen(QPen(Qt::white, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
}

// The query index: rows in the user's order, choosing, opening, moving and the context menu.
#include "query/ui/QueryIndex.h"

#include "screens/CommandIds.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// Each row stores the index of its query in the vector given to Fill, not its row number.
constexpr int kQueryIndexRole = Qt::UserRole;

// Hot rows raised with underlined text, the current row sunken, all in the button colours.
class CQueryIndexDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        painter->save();
        const QPalette& colours = option.palette;
        painter->fillRect(option.rect, colours.color(QPalette::Button));
        const auto* view = static_cast<const QAbstractItemView*>(option.widget);
        // Current means the view's current index and not the selection. A current row is drawn
        // sunken; a hovered row that is not current is drawn raised.
        const bool current = view && view->currentIndex() == index;
        const bool hot = option.state.testFlag(QStyle::State_MouseOver);
        if (current)
            qDrawShadePanel(painter, option.rect, colours, true, 1);
        else if (hot)
            qDrawShadePanel(painter, option.rect, colours, false, 1);
        QFont font = option.font;
        font.setUnderline(hot);
        painter->setFont(font);
        painter->setPen(colours.color(QPalette::ButtonText));
        // The name is inset 4 pixels on the left and 2 on the right, on one line and centred
        // vertically.
        painter->drawText(option.rect.adjusted(4, 0, -2, 0),
                          int(Qt::AlignVCenter) | int(Qt::TextSingleLine),
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

}  // namespace

// Returns, for each row, the index of the query shown there, skipping removed queries. A query
// whose USER_ORDER is in range and still free takes that row. The others fill the free rows in
// their vector order and have their USER_ORDER rewritten. For example, live USER_ORDERs 1, 1 and 5
// give the first query row 1, the second row 0 and the third row 2.
std::vector<int> PlaceQueriesByUserOrder(std::vector<tagQUERY>& queries)
{
    std::vector<int> live;
    for (int i = 0; i < int(queries.size()); ++i) {
        if (!IsRemoved(queries[size_t(i)].state))
            live.push_back(i);
    }
    std::vector<int> rows(live.size(), -1);
    std::vector<int> displaced;
    for (int i : live) {
        const int wanted = queries[size_t(i)].USER_ORDER;
        if (wanted >= 0 && wanted < int(rows.size()) && rows[size_t(wanted)] < 0)
            rows[size_t(wanted)] = i;
        else
            displaced.push_back(i);
    }
    size_t free = 0;
    for (int i : displaced) {
        // There are exactly as many displaced queries as free rows, so this search always finds a
        // free row.
        while (rows[free] >= 0)
            ++free;
        rows[free] = i;
        queries[size_t(i)].USER_ORDER = int32_t(free);
    }
    return rows;
}

CQueryIndex::CQueryIndex(QWidget* parent) : CDragDropListCtrl(parent), menu_(new QMenu(this))
{
    setHeaderHidden(true);
    setColumnCount(1);
    // One column as wide as the pane: a long name is cut, the pane widens to fit it.
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse tracking and WA_Hover give the delegate State_MouseOver for the row under the mouse.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setItemDelegate(new CQueryIndexDelegate(this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    setPalette(colours);

    const struct {
        const char* text;
        int command;
    } entries[] = {{"New Query", ID_VIEW_NEW_QUERY},
                   {"Edit Query", ID_VIEW_EDIT_QUERY},
                   {"Delete Query", ID_QUERY_DELETE},
                   {"Clear", ID_CLEAR_TEMPORARY}};
    // Each action emits commandChosen with its command. The Clear action is kept so
    // contextMenuEvent can enable it.
    for (const auto& entry : entries) {
        QAction* action = menu_->addAction(QString::fromLatin1(entry.text));
        connect(action, &QAction::triggered, this,
                [this, command = entry.command] { emit commandChosen(command); });
        if (entry.command == ID_CLEAR_TEMPORARY)
            clear_ = action;
    }
    connect(this, &QTreeWidget::currentItemChanged, this, &CQueryIndex::OnCurrentChanged);
    // After a row is moved, the current query is reported again through queryChosen.
    connect(this, &CDragDropListCtrl::rowMoved, this, [this] { OnCurrentChanged(currentItem()); });
}

void CQueryIndex::Fill(std::vector<tagQUERY>& queries, int currentQuery)
{
    // While filling_ is set, the currentItemChanged signals raised by clear() and setCurrentItem
    // do not report a choice.
    filling_ = true;
    clear();
    hasTemporary_ = false;
    for (int queryIndex : PlaceQueriesByUserOrder(queries)) {
        const tagQUERY& query = queries[size_t(queryIndex)];
        auto* row = new QTreeWidgetItem(this, {QString::fromStdString(query.QUERY_NAME)});
        row->setData(0, kQueryIndexRole, queryIndex);
        // Remembers whether any query shown is temporary, which decides whether Clear is enabled.
        hasTemporary_ = hasTemporary_ || query.IS_TEMPORARY;
        if (queryIndex == currentQuery)
            setCurrentItem(row);
    }
    filling_ = false;
    emit filled();
}

int CQueryIndex::QueryAt(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // A row past the end gives -1.
    return item ? item->data(0, kQueryIndexRole).toInt() : -1;
}

int CQueryIndex::CurrentRow() const
{
    return currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
}

int CQueryIndex::WidestName() const
{
    int widest = 0;
    for (int row = 0; row < topLevelItemCount(); ++row)
        widest = std::max(widest, fontMetrics().horizontalAdvance(topLevelItem(row)->text(0)) + 8);
    return widest;
}

void CQueryIndex::OnCurrentChanged(QTreeWidgetItem* current)
{
    // A change during a fill, or to no item, is not reported.
    if (filling_ || !current)
        return;
    emit queryChosen(current->data(0, kQueryIndexRole).toInt());
}

void CQueryIndex::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* row = itemAt(event->position().toPoint());
    // A double-click opens only the row that is already current, so the first click of the pair
    // just chooses.
    if (row && row == currentItem())
        emit queryOpened(row->data(0, kQueryIndexRole).toInt());
}

void CQueryIndex::MoveCurrentRow(int step)
{
    const int row = CurrentRow();
    const int target = row + step;
    // Nothing moves past either end.
    if (row < 0 || target < 0 || target >= topLevelItemCount())
        return;
    SetDragSource(row);
    // Moving down targets the slot after the neighbour, and moving up targets the neighbour's own
    // slot. From row 2, a step of 1 gives drop target 4 and a step of -1 gives 1.
    SetDropTarget(step > 0 ? target + 1 : target);
    DropRow();
}

void CQueryIndex::keyPressEvent(QKeyEvent* event)
{
    // Only Alt with nothing else moves the row. Enter opens the current query, and every other key
    // goes to the drag-and-drop list.
    const bool alt = event->modifiers() == Qt::AltModifier;
    if (alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        MoveCurrentRow(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit queryOpened(currentItem()->data(0, kQueryIndexRole).toInt());
        return;
    }
    CDragDropListCtrl::keyPressEvent(event);
}

void CQueryIndex::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu belongs to the current row: a right click elsewhere shows nothing.
    if (event->reason() == QContextMenuEvent::Mouse) {
        QTreeWidgetItem* row = itemAt(event->pos());
        if (!row || row != currentItem())
            return;
    }
    // Clear is enabled only when the last fill showed a temporary query.
    clear_->setEnabled(hasTemporary_);
    menu_->popup(event->globalPos());
}

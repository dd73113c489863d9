// The result list widget: column layout from the result model, divider and column drags, the
// check marks, the header menu and the empty-list texts.
#include "query/ui/QueryContent.h"

#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "query/ui/ResultCellDelegate.h"
#include "query/ui/ResultCellEditor.h"
#include "query/ui/ResultListModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <utility>

CQueryContent::CQueryContent(CDovaneView& view, QWidget* parent)
    : QTableView(parent), view_(view), model_(new CResultListModel(view, this)),
      headerMenu_(new QMenu(this)), editor_(new CResultCellEditor(*this, view))
{
    // The model must be set before selectionModel() is used below, because setModel replaces the
    // selection model that the currentChanged connection attaches to.
    setModel(model_);
    setItemDelegate(new CResultCellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // No built-in edit trigger starts an editor. Cells open only through EditCell, which is
    // reached by a double-click, F2 or Enter.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrow keys move between the cells.
    setTabKeyNavigation(false);
    // Rows are ordered only by the parameter column order applied through the view. The header is
    // not clickable, so it never sorts by itself.
    setSortingEnabled(false);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Every row is one line high: the view never measures rows, whatever their number.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the same fixed height, the font height plus 6. For example, a 13-pixel font
    // gives 19-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* header = horizontalHeader();
    // Sections can be dragged to re-sort the rows, but not clicked. A minimum size of 0 lets the
    // Links column sit at width 0 while it is hidden.
    header->setSectionsMovable(true);
    header->setSectionsClickable(false);
    header->setStretchLastSection(true);
    header->setMinimumSectionSize(0);
    header->setContextMenuPolicy(Qt::CustomContextMenu);

    // The list's background takes the button colour, the same colour paintEvent fills an empty
    // list with.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    setPalette(colours);

    restoreLinks_ = headerMenu_->addAction(QString::fromLatin1(kRestoreLinksText));
    restoreLinks_->setCheckable(true);
    connect(restoreLinks_, &QAction::triggered, this, &CQueryContent::ToggleLinksColumn);

    // Each replaced list lays the header out again from the model. Each data change, such as a
    // check mark, tells the screen to update its commands.
    connect(model_, &CResultListModel::listReplaced, this, &CQueryContent::LayOutColumns);
    connect(model_, &QAbstractItemModel::dataChanged, this, &CQueryContent::listStateChanged);
    connect(header, &QHeaderView::sectionResized, this, &CQueryContent::OnSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &CQueryContent::OnSectionMoved);
    connect(header, &QWidget::customContextMenuRequested, this, &CQueryContent::ShowHeaderMenu);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CQueryContent::listStateChanged);
    // A replaced list has other rows under the editor: its edit is dropped (callers that keep it
    // commit first).
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, editor_, &CResultCellEditor::Cancel);
    connect(editor_, &CResultCellEditor::cellEdited, this, &CQueryContent::cellEdited);
    // Laying out now hides the header, because no query is current yet.
    LayOutColumns();
}

// ---- Widths ----------------------------------------------------------------------------------------

int CQueryContent::TextWidth(const std::string& text) const
{
    // The text's advance plus the delegate margin on both sides plus 2 pixels. With a margin of 3,
    // a text 40 pixels wide gives 48.
    return fontMetrics().horizontalAdvance(QString::fromStdString(text)) +
           2 * CResultCellDelegate::kTextMargin + 2;
}

int CQueryContent::CheckBoxColumnWidth() const
{
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           2 * CResultCellDelegate::kTextMargin;
}

// After every fill, re-sort or deletion: the header takes the model's widths, order and state.
void CQueryContent::LayOutColumns()
{
    // While layingOut_ is set, OnSectionResized and OnSectionMoved ignore the header's signals, so
    // the layout's own changes are not written back to the model or re-sorted.
    layingOut_ = true;
    // The header shows only while a query id is at least 0. EmptyText chooses its text by this
    // visibility.
    horizontalHeader()->setVisible(view_.QueryId() >= 0);
    horizontalHeader()->setEnabled(view_.IsHeaderEnabled());
    ApplyColumnOrder();
    ApplyColumnWidths();
    layingOut_ = false;
    // The Links setting is read at the first fill that has a Links column, not before.
    const bool hasLinks = view_.ColumnCount() > 1;
    // Links can be restored only when the list has a column besides the check box column.
    restoreLinks_->setEnabled(hasLinks);
    restoreLinks_->setChecked(hasLinks && LinksShown());
    emit listStateChanged();
}

bool CQueryContent::LinksShown() const
{
    // The setting is read once and cached in the mutable fields, so const callers can use it.
    // ToggleLinksColumn later overwrites the cache.
    if (!linksSettingRead_) {
        linksShown_ = ReadUiSetting(kShowLinksSetting) != 0;
        linksSettingRead_ = true;
    }
    return linksShown_;
}

void CQueryContent::ApplyColumnWidths()
{
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < view_.ColumnCount(); ++column)
        header->resizeSection(column, view_.Column(column).width);
    // A hidden Links column cannot be dragged open.
    if (view_.ColumnCount() > 1) {
        // A hidden Links column is fixed at width 0; a shown one can be resized again.
        header->setSectionResizeMode(1,
                                     LinksShown() ? QHeaderView::Interactive : QHeaderView::Fixed);
        if (!LinksShown())
            header->resizeSection(1, 0);
    }
}

void CQueryContent::ApplyColumnOrder()
{
    QHeaderView* header = horizontalHeader();
    const std::vector<int>& order = view_.ColumnOrder();
    // order[visual] is the logical column wanted at that place, and it is moved there from
    // wherever it is now. For example, with order {0,1,3,2}, at place 2 column 3 is moved from
    // place 3, which pushes column 2 to place 3. The loop stops at the shorter of the order and
    // the header.
    for (int visual = 0; visual < int(order.size()) && visual < header->count(); ++visual) {
        const int from = header->visualIndex(order[size_t(visual)]);
        if (from != visual)
            header->moveSection(from, visual);
    }
}

void CQueryContent::OnSectionResized(int column, int /*oldWidth*/, int newWidth)
{
    if (layingOut_)
        return;
    // An open editor is committed before its cell changes size.
    CommitEditor();
    // A drag that opens a hidden Links column is undone. layingOut_ is set so the reset does not
    // come back here, and its earlier value is restored afterwards.
    if (column == 1 && !LinksShown() && newWidth != 0) {
        const bool wasLayingOut = std::exchange(layingOut_, true);
        horizontalHeader()->resizeSection(1, 0);
        layingOut_ = wasLayingOut;
        return;
    }
    // Every other width goes into the model's width array.
    view_.SetColumnWidth(column, newWidth);
}

void CQueryContent::ToggleLinksColumn()
{
    // LinksShown() reads the stored setting first, so the flip starts from the stored value and
    // not from the default.
    linksShown_ = !LinksShown();
    WriteUiSetting(kShowLinksSetting, linksShown_ ? 1 : 0);
    view_.ShowLinksColumn(linksShown_);
    LayOutColumns();
}

// ---- Column order ----------------------------------------------------------------------------------

// The parameter columns by their place on screen.
PermutationOrder CQueryContent::DisplayedOrder() const
{
    PermutationOrder order;
    // Parameter columns are the logical columns 2 to n+1, ordered by their place on screen. For
    // example, with n=3 and columns 2, 3 and 4 at places 4, 2 and 3, the result is {3,4,2}.
    const int n = view_.ParameterColumnCount();
    for (int column = 2; column < n + 2; ++column)
        order.push_back(column);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return horizontalHeader()->visualIndex(a) < horizontalHeader()->visualIndex(b);
    });
    return order;
}

// A section moved: the re-sort runs once the header has finished its own move handling.
void CQueryContent::OnSectionMoved()
{
    // orderPending_ gathers several moves into one queued re-sort, and it stays set until
    // ApplyDisplayedOrder runs.
    if (layingOut_ || orderPending_)
        return;
    CommitEditor();
    orderPending_ = true;
    QMetaObject::invokeMethod(this, &CQueryContent::ApplyDisplayedOrder, Qt::QueuedConnection);
}

void CQueryContent::ApplyDisplayedOrder()
{
    orderPending_ = false;
    const PermutationOrder order = DisplayedOrder();
    // A re-sort runs only when the shown order differs from the view's order. The guard, when one
    // is set, is asked only in that case and can refuse.
    const bool reorder = order != view_.CurrentOrder() && (!reorderGuard_ || reorderGuard_());
    if (reorder) {
        const Outcome sorted = view_.ApplyOrder(order);
        // The view's messages are shown whether or not the re-sort succeeded.
        ShowMessages(sorted.Messages(), this);
        if (sorted) {
            emit columnOrderChanged();
            return;
        }
    }
    // Nothing re-sorted (or a fixed column was dragged): everything back in its place.
    LayOutColumns();
}

void CQueryContent::MoveCurrentColumn(int step)
{
    const int column = currentIndex().column();
    const int n = view_.ParameterColumnCount();
    // Only a current parameter column moves. The target place must stay within places 2 to n+1:
    // with the column at place 2, a step of -1 gives 1 and is refused, so it never passes Links.
    if (column < 2 || column > n + 1)
        return;
    QHeaderView* header = horizontalHeader();
    const int from = header->visualIndex(column);
    const int to = from + step;
    if (to < 2 || to > n + 1)
        return;
    const int row = currentIndex().row();
    CommitEditor();
    // The move is made during layout, so OnSectionMoved queues nothing. The re-sort then runs at
    // once, and the same row number and column become current again.
    layingOut_ = true;
    header->moveSection(from, to);
    layingOut_ = false;
    ApplyDisplayedOrder();
    if (row >= 0 && row < model_->rowCount())
        setCurrentIndex(model_->index(row, column));
}

// ---- Check marks -----------------------------------------------------------------------------------

void CQueryContent::MarkAll(bool checked) { view_.MarkAll(checked); }

void CQueryContent::ToggleCheck(int row)
{
    // A row out of range is ignored, including -1 when there is no current cell.
    if (row < 0 || row >= view_.RowCount())
        return;
    view_.SetChecked(row, !view_.IsChecked(row));
}

// ---- Keys, menu, painting -----------------------------------------------------------------------------

void CQueryContent::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ToggleCheck(currentIndex().row());
        return;
    }
    if (control && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        MoveCurrentColumn(event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    // The keypad modifier also counts as plain, so the keypad's Enter opens the editor too.
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return ||
                  event->key() == Qt::Key_Enter)) {
        EditCell(currentIndex());
        return;
    }
    // Shift+F10 or the menu key opens the header menu at the header's lower left corner.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        ShowHeaderMenu(QPoint(0, horizontalHeader()->height()));
        return;
    }
    QTableView::keyPressEvent(event);
}

void CQueryContent::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex cell = indexAt(event->position().toPoint());
    // Only a left double-click on a cell edits, after making that cell current. Any other
    // double-click goes to the table view.
    if (event->button() != Qt::LeftButton || !cell.isValid()) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    setCurrentIndex(cell);
    EditCell(cell);
}

// ---- In-place editing --------------------------------------------------------------------------------

void CQueryContent::EditCell(const QModelIndex& cell)
{
    // The open editor is committed first, so only one editor is open at a time. Footer rows and
    // rows past the view's count never edit.
    CommitEditor();
    if (!cell.isValid() || cell.row() >= view_.RowCount() || view_.IsFooterRow(cell.row()))
        return;
    if (!editor_->HasEditor(cell)) {
        emit editItemRequested();
        return;
    }
    // The frame stops blinking before the editor covers the cell.
    StopBlink();
    editor_->Open(cell);
}

void CQueryContent::CommitEditor() { editor_->Commit(); }

void CQueryContent::resizeEvent(QResizeEvent* event)
{
    // The editor would stay where its cell was, so it is committed before the list resizes or
    // scrolls.
    CommitEditor();
    QTableView::resizeEvent(event);
}

void CQueryContent::scrollContentsBy(int dx, int dy)
{
    CommitEditor();
    QTableView::scrollContentsBy(dx, dy);
}

// ---- The blinking frame ----------------------------------------------------------------------------

void CQueryContent::StartBlink()
{
    CommitEditor();
    // Each start begins at phase 0. The 400 ms timer flips the phase in timerEvent, and only the
    // current cell is repainted.
    blinkPhase_ = 0;
    blinkTimer_.start(400, this);
    viewport()->update(visualRect(currentIndex()));
}

void CQueryContent::StopBlink()
{
    if (!blinkTimer_.isActive())
        return;
    blinkTimer_.stop();
    viewport()->update(visualRect(currentIndex()));
}

void CQueryContent::timerEvent(QTimerEvent* event)
{
    // Only the blink timer is handled here; every other timer goes to the table view.
    if (event->timerId() != blinkTimer_.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    // The phase alternates 0, 1, 0, and BlinkPhase reports it while the timer is active.
    blinkPhase_ = 1 - blinkPhase_;
    viewport()->update(visualRect(currentIndex()));
}

void CQueryContent::ShowHeaderMenu(const QPoint& at)
{
    headerMenu_->popup(horizontalHeader()->mapToGlobal(at));
}

QString CQueryContent::EmptyText() const
{
    // A running text comes first. Otherwise the visible header (a current query) means the query
    // matched nothing, and a hidden header means there is no query.
    if (!runningText_.isEmpty())
        return runningText_;
    return QString::fromLatin1(horizontalHeader()->isVisible() ? kNoMatchingItemsText
                                                               : kNoQueriesText);
}

void CQueryContent::SetRunningText(const QString& text)
{
    runningText_ = text;
    viewport()->update();
}

void CQueryContent::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The text is drawn only over an empty list, after the table view has painted. It covers the
    // viewport in the button colour, then centres the wrapped text 5 pixels below the top.
    if (model_->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Button));
    painter.setFont(QApplication::font());
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect below = viewport()->rect().adjusted(0, 5, 0, 0);
    painter.drawText(below, int(Qt::AlignHCenter) | int(Qt::AlignTop) | int(Qt::TextWordWrap),
                     EmptyText());
}

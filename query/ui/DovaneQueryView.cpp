// The result screen: runs, the index, the list and the commands of menu 137.
#include "query/ui/DovaneQueryView.h"

#include "platform/MessageBox.h"
#include "query/DeletedItems.h"
#include "query/QueryRun.h"
#include "query/ui/QueryContent.h"
#include "query/ui/QueryIndex.h"
#include "query/ui/SaveQueryChangesDlg.h"
#include "reports/ui/ReportCommand.h"
#include "reports/ui/ResultExport.h"
#include "screens/CommandIds.h"
#include "screens/DovaneItemEdit.h"
#include "screens/DovaneSaveAs.h"
#include "store/DovaneDatabase.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
constexpr const char* kDataChangedQuestion = "Data changed\nSave changes?";

ScreenInfo QueryViewInfo()
{
    return {IDR_RESULTS, QStringLiteral(" - [View]"), "::/view_screen.htm", ScreenToolBar::Result,
            ID_VIEW_SAVE};
}

// Changes made on the connection so far; fulltable is stale once others were made after it.
uint64_t ChangesSoFar(CDovaneDatabase& database) { return database.Connection().ChangeCount(); }

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
}  // namespace

CDovaneQueryView::CDovaneQueryView(CQuerySession& session, QWidget* parent)
    : CDovaneScreenView(QueryViewInfo(), parent), database_(session.Database()),
      store_(session.Queries()), engine_(database_), splitter_(new QSplitter(Qt::Horizontal, this)),
      index_(new CQueryIndex(splitter_)), content_(new CQueryContent(engine_, splitter_))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    splitter_->setChildrenCollapsible(false);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 9);
    index_->setAccessibleName(tr("Queries"));
    content_->setAccessibleName(tr("Result"));

    connect(index_, &CQueryIndex::queryChosen, this,
            [this](int query) { ChooseQuery(query, false); });
    connect(index_, &CQueryIndex::queryOpened, this,
            [this](int query) { ChooseQuery(query, true); });
    connect(index_, &CQueryIndex::commandChosen, this, &CDovaneQueryView::RunIndexCommand);
    connect(content_, &CQueryContent::editItemRequested, this, [this] {
        if (Host())
            Host()->RunCommand(ID_EDIT_ITEM);
        else
            GoToItems(true);
    });
    connect(content_, &CQueryContent::cellEdited, this, &CDovaneQueryView::CellEditsChanged);
    AddResultCommands();
    connect(content_, &CQueryContent::listStateChanged, this, &CDovaneQueryView::UpdateCommands);
    connect(index_, &CQueryIndex::filled, this, &CDovaneQueryView::UpdateCommands);
    UpdateCommands();
    // A column dragged to another place re-sorts the rows: pending edits are settled first.
    content_->SetReorderGuard([this] { return OfferToSaveCellEdits(); });
    // The list's column moved by the user: read the order once the move is over.
    connect(content_, &CQueryContent::columnOrderChanged, this,
            &CDovaneQueryView::OnColumnOrderChanged, Qt::QueuedConnection);
}

// The cycle bar goes first (its worker steps the list), then the panes: the list's model unhooks
// itself from the engine it shows.
CDovaneQueryView::~CDovaneQueryView()
{
    RemoveCycleBar();
    delete splitter_;
}

CDovaneQuery& CDovaneQueryView::Store() const { return store_; }

// ---- Runs ------------------------------------------------------------------------------------------

void CDovaneQueryView::RunCurrentQuery()
{
    if (IsRunning()) {
        GiveUpRunThen([this] { RunCurrentQuery(); });
        return;
    }
    if (!database_.IsOpen()) {
        ResetView();
        return;
    }
    const WaitCursor wait;
    if (Store().Queries().empty())
        ShowMessages(Store().LoadQueries().Messages(), this);
    queryId_ = Store().QueryIdAt(Store().CurrentIndex());
    FillIndex();
    FillList(std::nullopt);
    AfterFill();
    FitIndexWidth();
}

void CDovaneQueryView::LoadQueryList() { queries_ = Store().Queries(); }

void CDovaneQueryView::FillIndex()
{
    LoadQueryList();
    index_->Fill(queries_, QueryIndexOf(queryId_));
}

// The run of the current query as the list shows it: its widths measured with the list's font
// and saved on a first fill, its colours loaded. What the run wrote (widths, Deleted_Items)
// changes no item: the result table stays current.
void CDovaneQueryView::FillList(std::optional<uint64_t> tableCurrentAt)
{
    QueryRun run(queryId_);
    run.showLinks = content_->LinksShown();
    run.measure = content_;
    run.tableCurrentAt = tableCurrentAt;
    run.listColoursFrom = &Store();
    run.keepGoing = [this] { return KeepRunning(); };
    const auto now = std::chrono::steady_clock::now();
    running_ = RunState{.started = now, .lastEvents = now};
    const QueryRunResult result = RunQuery(engine_, run);
    EndRun();
    builtAtChange_ = result.tableCurrentAt;
    ShowMessages(result.outcome.Messages(), this);
    tagQUERY query;
    if (Store().FindQuery(queryId_, query))
        content_->setAccessibleDescription(QString::fromStdString(query.QUERY_NAME));
    content_->viewport()->update();
}

// Painting and the user's clicks are let through a few times a second once the indicator shows:
// often enough to feel alive, rarely enough to cost the run little.
constexpr std::chrono::milliseconds kEventsEvery{40};

bool CDovaneQueryView::KeepRunning()
{
    if (!running_)
        return true;
    const auto now = std::chrono::steady_clock::now();
    bool letEventsThrough = false;
    if (!running_->busyShown && now - running_->started >= busyDelay_) {
        running_->busyShown = true;
        // The list shows the rows it had until the run ends; nothing is edited meanwhile.
        content_->setEnabled(false);
        content_->SetRunningText(tr("Running query..."));
        if (Host())
            Host()->ShowBusy(tr("Running query..."));
        letEventsThrough = true;  // the indicator is painted at once
    }
    if (running_ && running_->busyShown && !running_->givenUp &&
        (letEventsThrough || now - running_->lastEvents >= kEventsEvery)) {
        running_->lastEvents = now;
        QCoreApplication::processEvents();
    }
    return running_ && !running_->givenUp;
}

void CDovaneQueryView::EndRun()
{
    const bool busyShown = running_ && running_->busyShown;
    running_.reset();
    if (busyShown) {
        content_->setEnabled(true);
        content_->SetRunningText({});
        if (Host())
            Host()->ShowBusy({});
    }
    // What the user asked for meanwhile happens once the run's callers are done.
    if (afterRun_)
        QTimer::singleShot(0, this, std::exchange(afterRun_, nullptr));
}

void CDovaneQueryView::GiveUpRunThen(std::function<void()> next)
{
    if (!running_) {
        next();
        return;
    }
    running_->givenUp = true;
    afterRun_ = std::move(next);
}

// The index widens to show its longest name, but leaves the list's columns their room.
void CDovaneQueryView::FitIndexWidth()
{
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2)
        return;
    const int needed =
        index_->WidestName() + index_->frameWidth() * 2 - index_->viewport()->width();
    if (needed <= 0)
        return;
    const int listFree = sizes[1] - content_->horizontalHeader()->length();
    const int widen = std::min(needed, std::max(0, listFree));
    if (widen > 0)
        splitter_->setSizes({sizes[0] + widen, sizes[1] - widen});
}

int CDovaneQueryView::QueryIndexOf(int32_t queryId) const
{
    for (int i = 0; i < int(queries_.size()); ++i) {
        if (queries_[size_t(i)].QUERY_ID == queryId && !IsRemoved(queries_[size_t(i)].state))
            return i;
    }
    return -1;
}

void CDovaneQueryView::ChooseQuery(int queryIndex, bool openEditor)
{
    if (IsRunning()) {
        GiveUpRunThen([this, queryIndex, openEditor] { ChooseQuery(queryIndex, openEditor); });
        return;
    }
    if (queryIndex < 0 || queryIndex >= int(queries_.size()))
        return;
    const int32_t chosen = queries_[size_t(queryIndex)].QUERY_ID;
    if (chosen != queryId_) {
        const int32_t left = queryId_;
        if (!ConfirmLeaveQuery()) {
            index_->Fill(queries_, QueryIndexOf(queryId_));
            return;
        }
        if (queryId_ != left)
            return;  // "Save as..." made a copy: it is the current query now, shown and run
    }
    if (!OfferToSaveCellEdits()) {
        index_->Fill(queries_, QueryIndexOf(queryId_));
        return;
    }
    SaveWidths();
    queryId_ = chosen;
    Store().SetCurrentIndex(Store().IndexOfQuery(chosen));
    if (openEditor) {
        if (Host())
            Host()->RunCommand(ID_VIEW_EDIT_QUERY);
        return;
    }
    // An item or value edited since fulltable was built (any change but this screen's own
    // widths and order) would show a stale result: the run builds it anew then.
    FillList(builtAtChange_);
    AfterFill();
}

// Widths are kept quietly: on a read-only dataset they last as long as the run.
void CDovaneQueryView::SaveWidths()
{
    const uint64_t before = ChangesSoFar(database_);
    if (queryId_ >= 0 && !engine_.IsEmpty() && !database_.Connection().IsReadOnly())
        ShowMessages(engine_.SaveColumnWidths(queryId_).Messages(), this);
    builtAtChange_ += ChangesSoFar(database_) - before;
}

// Each row's query takes its row number as USER_ORDER, in the store and in the dataset. On a
// read-only dataset the order lasts as long as the screen's list, as the widths do.
void CDovaneQueryView::WriteQueryOrder()
{
    if (!database_.IsOpen() || index_->topLevelItemCount() == 0 ||
        database_.Connection().IsReadOnly())
        return;
    std::vector<int32_t> order;  // QUERY_ID by row; 0 for a row of no query
    for (int row = 0; row < index_->topLevelItemCount(); ++row) {
        const int queryIndex = index_->QueryAt(row);
        const bool known = queryIndex >= 0 && queryIndex < int(queries_.size());
        order.push_back(known ? queries_[size_t(queryIndex)].QUERY_ID : 0);
    }
    const uint64_t before = ChangesSoFar(database_);
    const Outcome saved = Store().SaveQueryOrder(order);
    builtAtChange_ += ChangesSoFar(database_) - before;
    ShowMessages(saved.Messages(), this);
    if (!saved)
        return;
    for (int row = 0; row < index_->topLevelItemCount(); ++row) {
        const int queryIndex = index_->QueryAt(row);
        if (queryIndex >= 0 && queryIndex < int(queries_.size()))
            queries_[size_t(queryIndex)].USER_ORDER = row;
    }
}

// ---- The frame -------------------------------------------------------------------------------------

void CDovaneQueryView::OnActivateView(bool active)
{
    CDovaneScreenView::OnActivateView(active);
    if (active) {
        RunCurrentQuery();
    } else {
        if (cycleBar_)
            cycleBar_->StopCycle();
        WriteQueryOrder();
    }
}

bool CDovaneQueryView::LeaveScreen()
{
    if (cycleBar_)
        cycleBar_->StopCycle();
    SaveWidths();
    // The frame resets this screen before it shows the next one, which empties the index: the
    // order the user gave the queries is written while the index still shows it.
    WriteQueryOrder();
    return OfferToSaveCellEdits();
}

// Closing also asks about deleted items: unsaved deletions would otherwise go on excluding
// their items without the user ever being asked.
bool CDovaneQueryView::CanCloseView()
{
    if (!ConfirmLeaveQuery() || !LeaveScreen())
        return false;
    RemoveCycleBar();
    UpdateCommands();
    return true;
}

void CDovaneQueryView::ResetView()
{
    RemoveCycleBar();
    engine_.Reset();
    columnOrder_.clear();
    queries_.clear();
    queryId_ = -1;
    builtAtChange_ = 0;
    index_->Fill(queries_, -1);
    UpdateCommands();
}

// ---- Commands --------------------------------------------------------------------------------------

void CDovaneQueryView::AddResultCommands()
{
    AddCommand(ID_MARK_ALL, [this] { content_->MarkAll(true); });
    AddCommand(ID_UNMARK_ALL, [this] { content_->MarkAll(false); });
    AdoptCommand(ID_RESTORE_LINKS, content_->RestoreLinksAction());
    AddCommand(ID_CYCLE_TOOLBAR, [this] { ToggleCycleBar(); })->setCheckable(true);
    AddCommand(ID_REMOVE_CHECKED, [this] { DeleteCheckedItems(); });
    AddCommand(ID_VIEW_EDIT_QUERY, [this] { EditCurrentQuery(); });
    AddCommand(ID_VIEW_BACK, [this] { EditCurrentQuery(); });
    AddCommand(ID_VIEW_NEW_QUERY, [this] { NewQuery(); });
    AddCommand(ID_VIEW_SAVE, [this] { SaveAndRun(); });
    AddCommand(ID_VIEW_CLOSE, [this] {
        if (CanCloseView() && Host())
            Host()->BackToStartScreen();
    });
    AddCommand(ID_CLEAR_TEMPORARY, [this] { ClearTemporaryQueries(); });
    AddCommand(ID_EDIT_ITEM, [this] { GoToItems(true); });
    // From a result, "Items" browses that result's items.
    AddCommand(ID_ITEMS, [this] { GoToItems(false); });
    AddCommand(ID_HELP, [this] {
        if (Host())
            Host()->ShowHelpTopic(Info().helpTopic);
    });
    for (int command : {ID_PREVIEW_ALL, ID_PREVIEW_CHECKED, ID_PRINT_ALL, ID_PRINT_CHECKED,
                        ID_SAVE_REPORT_ALL, ID_SAVE_REPORT_CHECKED})
        AddCommand(command, [this, command] { RunReportCommand(command); });
    for (int command :
         {ID_SAVE_PDF_ALL, ID_SAVE_PDF_CHECKED, ID_EMAIL_ALL, ID_EMAIL_CHECKED, ID_EMAIL_PDF})
        AddCommand(command, [this, command] { RunExportCommand(command); });
    // The drop-down buttons open their menus ("&All items" / "&Checked items"); they run nothing.
    for (int command : {ID_PRINT, ID_PREVIEW, ID_SAVE_AS_PDF, ID_EMAIL_REPORT_PDF})
        AddCommand(command, nullptr);
}

void CDovaneQueryView::UpdateCommands()
{
    const bool hasRows = !engine_.IsEmpty();
    const CDovaneView::CheckedCount checked = engine_.CountChecked();
    const bool someChecked = checked.count > 0;
    const bool checkedItems = someChecked && !checked.onlyFooter;
    const int row = content_->currentIndex().row();
    const bool itemSelected = row >= 0 && row < engine_.RowCount() && !engine_.IsFooterRow(row);
    EnableCommand(ID_REMOVE_CHECKED, someChecked);
    EnableCommand(ID_EDIT_ITEM, itemSelected);
    for (int command :
         {ID_MARK_ALL, ID_UNMARK_ALL, ID_PREVIEW_ALL, ID_PRINT_ALL, ID_SAVE_REPORT_ALL,
          ID_SAVE_PDF_ALL, ID_EMAIL_ALL, ID_PRINT, ID_PREVIEW, ID_SAVE_AS_PDF, ID_EMAIL_REPORT_PDF})
        EnableCommand(command, hasRows);
    for (int command : {ID_PREVIEW_CHECKED, ID_PRINT_CHECKED, ID_SAVE_REPORT_CHECKED,
                        ID_SAVE_PDF_CHECKED, ID_EMAIL_CHECKED})
        EnableCommand(command, checkedItems);
    EnableCommand(ID_CLEAR_TEMPORARY, index_->HasTemporaryQueries());
    EnableCommand(ID_VIEW_SAVE, engine_.Changes().AnyPending());
    EnableCommand(ID_ITEMS, database_.IsOpen());
    // The bar can always be removed again, even after its list became empty.
    QAction* cycle = Action(ID_CYCLE_TOOLBAR);
    cycle->setEnabled(hasRows || cycleBar_ != nullptr);
    cycle->setChecked(cycleBar_ != nullptr);
    // The colour commands follow the current cell.
    emit colourSupportChanged();
}

void CDovaneQueryView::EditCurrentQuery()
{
    if (!ConfirmLeaveQuery() || !OfferToSaveCellEdits())
        return;  // the user stays
    SaveWidths();
    if (const int row = index_->CurrentRow(); row >= 0)
        Store().SetCurrentIndex(
            Store().IndexOfQuery(queries_[size_t(index_->QueryAt(row))].QUERY_ID));
    if (Host())
        Host()->OpenQueryEditor();
}

void CDovaneQueryView::NewQuery()
{
    if (!ConfirmLeaveQuery() || !LeaveScreen())
        return;
    if (Host())
        Host()->OpenQueryEditor();
}

void CDovaneQueryView::RunIndexCommand(int command)
{
    switch (command) {
    case ID_QUERY_DELETE: DeleteCurrentQuery(); break;
    case ID_CLEAR_TEMPORARY: ClearTemporaryQueries(); break;
    default:
        if (Host())
            Host()->RunCommand(command);
        break;
    }
}

void CDovaneQueryView::DeleteCurrentQuery()
{
    const int row = index_->CurrentRow();
    if (row < 0)
        return;
    SaveWidths();
    const int32_t doomed = queries_[size_t(index_->QueryAt(row))].QUERY_ID;
    Store().DeleteQuery(Store().IndexOfQuery(doomed));
    ShowMessages(Store().SaveQueries().Messages(), this);
    ShowMessages(Store().LoadQueries().Messages(), this);
    RunCurrentQuery();
}

void CDovaneQueryView::ClearTemporaryQueries()
{
    SaveWidths();
    const int32_t kept = queryId_;
    ShowMessages(Store().ClearTemporaryQueries().Messages(), this);
    ShowMessages(Store().LoadQueries().Messages(), this);
    if (Store().CountQueries(0) == 0) {
        ResetView();
        if (Host())
            Host()->RunCommand(ID_VIEW_NEW_QUERY);
        return;
    }
    const int keptIndex = Store().IndexOfQuery(kept);
    Store().SetCurrentIndex(keptIndex >= 0 ? keptIndex : 0);
    RunCurrentQuery();
}

// ---- Deleted items and leaving the query ------------------------------------------------------------

bool CDovaneQueryView::IsCurrentQueryTemporary() const
{
    tagQUERY query;
    return Store().FindQuery(queryId_, query) && query.IS_TEMPORARY;
}

// Items leave this query's result only; no question is asked (they stay in the dataset).
void CDovaneQueryView::DeleteCheckedItems()
{
    content_->CommitEditor();
    const uint64_t before = ChangesSoFar(database_);
    ShowMessages(engine_.DeleteCheckedItems(IsCurrentQueryTemporary()).Messages(), this);
    // Deleted_Items changes no row of fulltable.
    builtAtChange_ += ChangesSoFar(database_) - before;
}

bool CDovaneQueryView::ConfirmLeaveQuery()
{
    if (!engine_.HasPendingDeletions())
        return true;
    content_->CommitEditor();
    const int32_t source = queryId_;
    CSaveQueryChangesDlg dialog([this] { return SaveQueryAsCopy(); }, this);
    const int answer = dialog.exec();
    CDeletedItems deletions(database_);
    switch (answer) {
    case CSaveQueryChangesDlg::Save:
        ShowMessages(deletions.SaveDeletions(source).Messages(), this);
        break;
    case CSaveQueryChangesDlg::Discard:
        ShowMessages(deletions.DiscardDeletions(source).Messages(), this);
        engine_.RestoreItemLists();
        break;
    case CSaveQueryChangesDlg::SaveAs:
        break;  // the copy took the deletions and is the current query
    default: return false;
    }
    engine_.ClearPendingDeletions();
    return true;
}

// The copy gets every item deleted so far; the source keeps only its saved deletions.
bool CDovaneQueryView::SaveQueryAsCopy()
{
    QStringList names;
    for (const tagQUERY& query : queries_) {
        if (!IsRemoved(query.state))
            names << QString::fromStdString(query.QUERY_NAME);
    }
    CDovaneSaveAs dialog(names, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int32_t source = queryId_;
    CDovaneQuery& store = Store();
    store.SetCurrentIndex(store.IndexOfQuery(source));
    store.LoadConditions(source);
    store.LoadSortOrder(source);
    store.LoadViewable(source);
    store.LoadFooters(source);
    if (!store.CopyCurrentQuery(dialog.Name().toStdString()))
        return false;
    int32_t copy = -1;
    ShowMessages(store.SaveCurrentQuery(copy).Messages(), this);
    ShowMessages(store.LoadQueries().Messages(), this);
    if (copy < 0) {
        store.SetCurrentIndex(store.IndexOfQuery(source));
        return false;
    }
    store.SetCurrentIndex(store.IndexOfQuery(copy));
    ShowMessages(CDeletedItems(database_).CopyDeletions(copy, source).Messages(), this);
    engine_.ClearPendingDeletions();
    SaveWidths();
    RunCurrentQuery();
    return true;
}

// ---- Cell edits ------------------------------------------------------------------------------------

bool CDovaneQueryView::OfferToSaveCellEdits()
{
    content_->CommitEditor();
    if (!engine_.Changes().AnyPending())
        return true;
    if (MessageBox(kDataChangedQuestion, {}, MB_YESNO | MB_ICONQUESTION, this) != IDYES) {
        engine_.Changes().DiscardChanges();
        CellEditsChanged();
        return true;
    }
    const bool values = engine_.Changes().ValueChangesPending();
    if (!SaveCellEdits())
        return false;
    if (values) {
        // The items changed under fulltable: what comes next reads it.
        const WaitCursor wait;
        ShowMessages(engine_.BuildResultTable().Messages(), this);
        builtAtChange_ = ChangesSoFar(database_);
    }
    return true;
}

bool CDovaneQueryView::SaveCellEdits()
{
    const WaitCursor wait;
    const uint64_t before = ChangesSoFar(database_);
    const bool values = engine_.Changes().ValueChangesPending();
    const Outcome saved = engine_.Changes().SaveAllChanges(queryId_);
    ShowMessages(saved.Messages(), this);
    if (saved && !values)
        builtAtChange_ += ChangesSoFar(database_) - before;  // cell colours are not in fulltable
    CellEditsChanged();
    return saved.Succeeded();
}

// The save button: the edits are written and the query runs again on the saved values, with
// the same cell current.
void CDovaneQueryView::SaveAndRun()
{
    if (!engine_.Changes().AnyPending() || !SaveCellEdits())
        return;
    const QModelIndex current = content_->currentIndex();
    RunCurrentQuery();
    if (current.isValid() && current.row() < engine_.RowCount() &&
        current.column() < engine_.ColumnCount())
        content_->setCurrentIndex(content_->model()->index(current.row(), current.column()));
    CellEditsChanged();
}

void CDovaneQueryView::CellEditsChanged() { UpdateCommands(); }

// ---- Colours ---------------------------------------------------------------------------------------

bool CDovaneQueryView::SupportsColours() const
{
    const QModelIndex cell = content_->currentIndex();
    return cell.isValid() && cell.column() > 0 && cell.row() < engine_.RowCount() &&
           !engine_.IsFooterRow(cell.row());
}

void CDovaneQueryView::StartRowBlink()
{
    if (SupportsColours())
        content_->StartBlink();
}

void CDovaneQueryView::StopRowBlink() { content_->StopBlink(); }

void CDovaneQueryView::SetRowColour(COLORREF colour, bool text)
{
    if (!SupportsColours())
        return;
    const QModelIndex cell = content_->currentIndex();
    if (engine_.Changes().SetCellColour(cell.row(), cell.column(), colour, text))
        CellEditsChanged();
}

// ---- The Items screen ------------------------------------------------------------------------------

// "Edit item" starts at the selected row's item, "Items" where the Items screen last was; either
// way the screen browses this result's items and comes back here when it closes.
void CDovaneQueryView::GoToItems(bool withSelectedItem)
{
    const int row = content_->currentIndex().row();
    const bool itemRow = row >= 0 && row < engine_.RowCount() && !engine_.IsFooterRow(row);
    if (withSelectedItem && !itemRow)
        return;
    const int32_t itemId = withSelectedItem ? engine_.ItemData(row) : -1;
    if (!ConfirmLeaveQuery() || !OfferToSaveCellEdits())
        return;
    RemoveCycleBar();
    UpdateCommands();
    SaveWidths();
    engine_.KeepCheckedItems();
    if (itemId > 0) {
        CItemStore& items = database_.Items();
        items.LoadItems();
        const int index = items.FindItemIndex(itemId);
        if (index >= 0)
            items.JumpToItem(index);
    }
    const ExamineSets sets{engine_.ReadItems(), engine_.ShownItems(), engine_.CheckedItems()};
    if (Host())
        Host()->ExamineItems(sets);
}

void CDovaneQueryView::RunReportCommand(int command)
{
    if (RunBuiltReportCommand(command))
        return;
}

// The report builder's commands: preview, print or save the query report (all items) or the
// item report (checked items). False for a command that is not one of them.
bool CDovaneQueryView::RunBuiltReportCommand(int command)
{
    ReportCommandRequest request;
    switch (command) {
    case ID_PREVIEW_ALL:
    case ID_PREVIEW_CHECKED: request.action = ReportAction::Preview; break;
    case ID_PRINT_ALL:
    case ID_PRINT_CHECKED: request.action = ReportAction::Print; break;
    case ID_SAVE_REPORT_ALL:
    case ID_SAVE_REPORT_CHECKED: request.action = ReportAction::Save; break;
    default: return false;
    }
    const bool checkedItems = command == ID_PREVIEW_CHECKED || command == ID_PRINT_CHECKED ||
                              command == ID_SAVE_REPORT_CHECKED;
    request.kind = checkedItems ? ReportKind::Item : ReportKind::Query;
    tagQUERY query;
    if (Store().FindQuery(queryId_, query))
        request.queryName = query.QUERY_NAME;
    const CurrentPermutation permutation = ShownPermutation();
    request.permutationNumber = int(std::min<int64_t>(permutation.number, INT32_MAX));
    request.permutationName = permutation.name;
    ::RunReportCommand(request, engine_, database_, window());
    return true;
}

// The permutation the list shows: the cycle bar's number when the bar is shown, else its number
// among all orders of the parameter columns, counted from 1; and the name under which it is
// saved, if it is.
CDovaneQueryView::CurrentPermutation CDovaneQueryView::ShownPermutation()
{
    const PermutationOrder order = engine_.CurrentOrder();
    CurrentPermutation shown;
    shown.number = (cycleBar_ ? cycleBar_->Number() : PermutationNumber(order)) + 1;
    const std::string text = PermutationText(order);
    for (const tagCOMBO& saved : engine_.Permutations().Saved()) {
        if (!IsRemoved(saved.state) && saved.COMBO == text) {
            shown.name = saved.COMBO_NAME;
            break;
        }
    }
    return shown;
}

// ---- Column order and the cycle bar -----------------------------------------------------------------

// After every fill (whose run dropped the saved permutations of another column count): the
// column order is read, and a cycle bar starts over from what the list shows.
void CDovaneQueryView::AfterFill()
{
    ReadColumnOrder();
    if (cycleBar_)
        cycleBar_->Restart();
}

void CDovaneQueryView::ReadColumnOrder()
{
    const QHeaderView* header = content_->horizontalHeader();
    columnOrder_.clear();
    for (int visual = 0; visual < header->count(); ++visual)
        columnOrder_.push_back(header->logicalIndex(visual));
}

PermutationOrder CDovaneQueryView::ListOrder() const
{
    const int n = engine_.ParameterColumnCount();
    PermutationOrder order;
    for (int place = 2; place < n + 2 && place < int(columnOrder_.size()); ++place)
        order.push_back(columnOrder_[size_t(place)]);
    return order;
}

// The user moved a column, which re-sorted the rows: the array and the cycle follow.
void CDovaneQueryView::OnColumnOrderChanged()
{
    ReadColumnOrder();
    if (cycleBar_)
        cycleBar_->OrderChangedByUser();
}

bool CDovaneQueryView::ApplyOrder(const PermutationOrder& order)
{
    const Outcome applied = engine_.ApplyOrder(order);
    ShowMessages(applied.Messages(), this);
    ReadColumnOrder();
    return applied.Succeeded();
}

void CDovaneQueryView::ToggleCycleBar()
{
    if (cycleBar_) {
        RemoveCycleBar();
    } else {
        cycleBar_ = new CCycleBar(*this, this);
        static_cast<QBoxLayout*>(layout())->insertWidget(0, cycleBar_);
        cycleBar_->show();
    }
    UpdateCommands();
}

void CDovaneQueryView::RemoveCycleBar() { delete std::exchange(cycleBar_, nullptr); }

// The cycle settles pending cell edits before it sorts the rows again.
bool CDovaneQueryView::OfferToSavePendingEdits() { return OfferToSaveCellEdits(); }

// ---- PDF and e-mail ----------------------------------------------------------------------------------

void CDovaneQueryView::RunExportCommand(int command)
{
    QWidget* owner = window();
    switch (command) {
    case ID_SAVE_PDF_ALL:
    case ID_SAVE_PDF_CHECKED:
        SaveResultAsPdf(engine_, ExportRequest(command == ID_SAVE_PDF_ALL), owner);
        break;
    case ID_EMAIL_ALL:
    case ID_EMAIL_CHECKED:
        EmailResultAsPdf(engine_, ExportRequest(command == ID_EMAIL_ALL), owner);
        break;
    case ID_EMAIL_PDF: EmailPickedPdf(owner); break;
    default: break;
    }
}

// The query's name and the permutation shown now.
PdfReportRequest CDovaneQueryView::ExportRequest(bool allItems)
{
    PdfReportRequest request;
    tagQUERY query;
    if (Store().FindQuery(queryId_, query))
        request.queryName = query.QUERY_NAME;
    const CurrentPermutation permutation = ShownPermutation();
    request.permutationNumber = permutation.number;
    request.permutationName = permutation.name;
    request.allItems = allItems;
    return request;
}

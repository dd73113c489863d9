// The result screen: runs, the index, the list and the commands of menu 137.
#include "query/ui/DovaneQueryView.h"

#include "query/DeletedItems.h"
#include "query/ui/QueryContent.h"
#include "query/ui/QueryIndex.h"
#include "reports/ui/ResultExport.h"
#include "screens/CommandIds.h"
#include "store/DbStatement.h"
#include "store/DbTransaction.h"
#include "store/DovaneDatabase.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>

#include <algorithm>

#include <sqlite3.h>

namespace {
ScreenInfo QueryViewInfo()
{
    return {IDR_RESULTS, QStringLiteral(" - [View]"), "::/view_screen.htm", ScreenToolBar::Result,
            ID_VIEW_SAVE};
}

// Changes made on the connection so far; fulltable is stale once others were made after it.
uint64_t ChangesSoFar(CDovaneDatabase& database)
{
    sqlite3* handle = database.Connection().Handle();
    return handle ? uint64_t(sqlite3_total_changes64(handle)) : 0;
}

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
}  // namespace

CDovaneQueryView::CDovaneQueryView(CDovaneDatabase& database, QWidget* parent)
    : CDovaneScreenView(QueryViewInfo(), parent), database_(database), engine_(database),
      splitter_(new QSplitter(Qt::Horizontal, this)), index_(new CQueryIndex(splitter_)),
      content_(new CQueryContent(engine_, splitter_))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    splitter_->setChildrenCollapsible(false);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 9);
    index_->setAccessibleName(tr("Queries"));
    content_->setAccessibleName(tr("Result"));

    connect(index_, &CQueryIndex::queryChosen, this, [this](int query) { ChooseQuery(query, false); });
    connect(index_, &CQueryIndex::queryOpened, this, [this](int query) { ChooseQuery(query, true); });
    connect(index_, &CQueryIndex::commandChosen, this, &CDovaneQueryView::RunIndexCommand);
}

// The panes go first: the list's model unhooks itself from the engine it shows.
CDovaneQueryView::~CDovaneQueryView()
{
    delete splitter_;
}

CDovaneQuery& CDovaneQueryView::Store() const
{
    return database_.Queries();
}

// ---- Runs ------------------------------------------------------------------------------------------

void CDovaneQueryView::RunCurrentQuery()
{
    if (!database_.IsOpen()) {
        ResetView();
        return;
    }
    const WaitCursor wait;
    if (Store().Queries().empty())
        Store().LoadQueries();
    queryId_ = Store().QueryIdAt(Store().CurrentIndex());
    engine_.BuildResultTable();
    builtAtChange_ = ChangesSoFar(database_);
    FillIndex();
    FillList();
    engine_.Permutations().CheckConsistency(queryId_, engine_.ParameterColumnCount());
    FitIndexWidth();
}

void CDovaneQueryView::LoadQueryList()
{
    queries_ = Store().Queries();
}

void CDovaneQueryView::FillIndex()
{
    LoadQueryList();
    index_->Fill(queries_, QueryIndexOf(queryId_));
}

void CDovaneQueryView::FillList()
{
    const uint64_t before = ChangesSoFar(database_);
    CDeletedItems(database_).EnsureDeletedItemsTable();
    engine_.FillResultList(queryId_, content_->LinksShown(), content_);
    engine_.Changes().LoadCellColours(queryId_);
    tagQUERY query;
    if (Store().FindQuery(queryId_, query)) {
        engine_.SetDefaultColours(query.backgroundColour, query.textColour);
        content_->setAccessibleDescription(QString::fromStdString(query.QUERY_NAME));
    }
    content_->viewport()->update();
    // The widths saved on a first fill change no item.
    builtAtChange_ += ChangesSoFar(database_) - before;
}

// The index widens to show its longest name, but leaves the list's columns their room.
void CDovaneQueryView::FitIndexWidth()
{
    const QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2)
        return;
    const int needed = index_->WidestName() + index_->frameWidth() * 2 - index_->viewport()->width();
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
    if (queryIndex < 0 || queryIndex >= int(queries_.size()))
        return;
    const int32_t chosen = queries_[size_t(queryIndex)].QUERY_ID;
    if (chosen != queryId_ && !ConfirmLeaveQuery()) {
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
    // widths and order) would show a stale result.
    if (ChangesSoFar(database_) != builtAtChange_) {
        engine_.BuildResultTable();
        builtAtChange_ = ChangesSoFar(database_);
    }
    FillList();
    engine_.Permutations().CheckConsistency(queryId_, engine_.ParameterColumnCount());
}

// Widths are kept quietly: on a read-only dataset they last as long as the run.
void CDovaneQueryView::SaveWidths()
{
    const uint64_t before = ChangesSoFar(database_);
    if (queryId_ >= 0 && !engine_.IsEmpty() && !database_.Connection().IsReadOnly())
        engine_.SaveColumnWidths(queryId_);
    builtAtChange_ += ChangesSoFar(database_) - before;
}

// Each row's query takes its row number as USER_ORDER, in the store and in the dataset.
void CDovaneQueryView::WriteQueryOrder()
{
    if (!database_.IsOpen() || index_->topLevelItemCount() == 0 || database_.Connection().IsReadOnly())
        return;
    const uint64_t before = ChangesSoFar(database_);
    CDbTransaction transaction(database_.Connection());
    for (int row = 0; row < index_->topLevelItemCount(); ++row) {
        const int queryIndex = index_->QueryAt(row);
        if (queryIndex < 0 || queryIndex >= int(queries_.size()))
            continue;
        queries_[size_t(queryIndex)].USER_ORDER = row;
        CDbStatement update(database_.Connection(),
                            "UPDATE Queries SET USER_ORDER=" + std::to_string(row) +
                                " WHERE QUERY_ID=" + std::to_string(queries_[size_t(queryIndex)].QUERY_ID) + ";");
        update.Run();
    }
    transaction.Commit();
    builtAtChange_ += ChangesSoFar(database_) - before;
    const int32_t current = Store().QueryIdAt(Store().CurrentIndex());
    Store().LoadQueries();
    Store().SetCurrentIndex(Store().IndexOfQuery(current));
}

// ---- The frame -------------------------------------------------------------------------------------

void CDovaneQueryView::OnActivateView(bool active)
{
    CDovaneScreenView::OnActivateView(active);
    if (active)
        RunCurrentQuery();
    else
        WriteQueryOrder();
}

void CDovaneQueryView::LeaveScreen()
{
    SaveWidths();
}

bool CDovaneQueryView::CanCloseView()
{
    SaveWidths();
    return true;
}

void CDovaneQueryView::ResetView()
{
    engine_.Reset();
    queries_.clear();
    queryId_ = -1;
    builtAtChange_ = 0;
    index_->Fill(queries_, -1);
}

// ---- Commands --------------------------------------------------------------------------------------

bool CDovaneQueryView::OnCommand(int command)
{
    switch (command) {
    case ID_MARK_ALL:
    case ID_UNMARK_ALL:
        content_->MarkAll(command == ID_MARK_ALL);
        return true;
    case ID_RESTORE_LINKS:
        content_->ToggleLinksColumn();
        return true;
    case ID_REMOVE_CHECKED: {
        tagQUERY query;
        engine_.DeleteCheckedItems(Store().FindQuery(queryId_, query) && query.IS_TEMPORARY);
        return true;
    }
    case ID_VIEW_EDIT_QUERY:
    case ID_VIEW_BACK:
        SaveWidths();
        if (const int row = index_->CurrentRow(); row >= 0)
            Store().SetCurrentIndex(Store().IndexOfQuery(queries_[size_t(index_->QueryAt(row))].QUERY_ID));
        return false;  // the frame goes on to the query editor
    case ID_VIEW_NEW_QUERY:
        SaveWidths();
        return false;
    case ID_CLEAR_TEMPORARY:
        ClearTemporaryQueries();
        return true;
    case ID_EDIT_ITEM:
    case ID_ITEMS:
        GoToItems(command == ID_EDIT_ITEM);
        return true;
    case ID_HELP:
        if (Host())
            Host()->ShowHelpTopic(Info().helpTopic);
        return true;
    case ID_PREVIEW_ALL:
    case ID_PREVIEW_CHECKED:
    case ID_PRINT_ALL:
    case ID_PRINT_CHECKED:
    case ID_SAVE_REPORT_ALL:
    case ID_SAVE_REPORT_CHECKED:
        RunReportCommand(command);
        return true;
    case ID_SAVE_PDF_ALL:
    case ID_SAVE_PDF_CHECKED:
    case ID_EMAIL_ALL:
    case ID_EMAIL_CHECKED:
    case ID_EMAIL_PDF:
        RunExportCommand(command);
        return true;
    default:
        return CDovaneScreenView::OnCommand(command);
    }
}

std::optional<CommandUi> CDovaneQueryView::CommandState(int command) const
{
    const bool hasRows = !engine_.IsEmpty();
    const CDovaneView::CheckedCount checked = engine_.CountChecked();
    const bool someChecked = checked.count > 0;
    const bool checkedItems = someChecked && !checked.onlyFooter;
    const int row = content_->currentIndex().row();
    const bool itemSelected = row >= 0 && row < engine_.RowCount() && !engine_.IsFooterRow(row);
    switch (command) {
    case ID_REMOVE_CHECKED: return CommandUi{someChecked};
    case ID_EDIT_ITEM: return CommandUi{itemSelected};
    case ID_MARK_ALL:
    case ID_UNMARK_ALL:
    case ID_PREVIEW_ALL:
    case ID_PRINT_ALL:
    case ID_SAVE_REPORT_ALL:
    case ID_SAVE_PDF_ALL:
    case ID_EMAIL_ALL: return CommandUi{hasRows};
    case ID_PREVIEW_CHECKED:
    case ID_PRINT_CHECKED:
    case ID_SAVE_REPORT_CHECKED:
    case ID_SAVE_PDF_CHECKED:
    case ID_EMAIL_CHECKED: return CommandUi{checkedItems};
    case ID_EMAIL_PDF: return CommandUi{true};
    case ID_PRINT:
    case ID_PREVIEW:
    case ID_SAVE_AS_PDF:
    case ID_EMAIL_REPORT_PDF: return CommandUi{hasRows};  // the drop-down buttons open their menus
    case ID_RESTORE_LINKS: return CommandUi{engine_.ColumnCount() > 1, content_->LinksShown()};
    case ID_CLEAR_TEMPORARY: return CommandUi{index_->HasTemporaryQueries()};
    case ID_VIEW_SAVE: return CommandUi{engine_.HasPendingDeletions() || engine_.Changes().AnyPending()};
    default: return CDovaneScreenView::CommandState(command);
    }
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
    Store().SaveQueries();
    Store().LoadQueries();
    RunCurrentQuery();
}

void CDovaneQueryView::ClearTemporaryQueries()
{
    SaveWidths();
    const int32_t kept = queryId_;
    Store().ClearTemporaryQueries();
    Store().LoadQueries();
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

void CDovaneQueryView::GoToItems(bool /*withSelectedItem*/)
{
    if (!ConfirmLeaveQuery())
        return;
    SaveWidths();
    engine_.KeepCheckedItems();
    if (Host())
        Host()->GoToScreen(ID_ITEMS);
}

void CDovaneQueryView::RunReportCommand(int /*command*/) {}

// ---- PDF and e-mail ----------------------------------------------------------------------------------

void CDovaneQueryView::RunExportCommand(int command)
{
    if (const auto state = CommandState(command); !state || !state->enabled)
        return;  // a key or a host may ask for a command that is greyed now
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

// The query's name and the permutation shown now: its number in the order of all arrangements,
// counted from 1, and the name under which it is saved, if it is.
PdfReportRequest CDovaneQueryView::ExportRequest(bool allItems)
{
    PdfReportRequest request;
    tagQUERY query;
    if (Store().FindQuery(queryId_, query))
        request.queryName = query.QUERY_NAME;
    const PermutationOrder order = engine_.CurrentOrder();
    request.permutationNumber = PermutationNumber(order) + 1;
    const std::string text = PermutationText(order);
    for (const tagCOMBO& saved : engine_.Permutations().Saved()) {
        if (!IsRemoved(saved.state) && saved.COMBO == text) {
            request.permutationName = saved.COMBO_NAME;
            break;
        }
    }
    request.allItems = allItems;
    return request;
}

// CDovaneQueryView: the query results screen, with the query index on the left (10 % of the
// width) and the result list of the current query on the right (90 %). Its place in the frame:
// menu 137, title suffix " - [View]", help topic "::/view_screen.htm", the result tool bar beside
// the main one, save command 32904 (greyed until there is something to save).
//
// Becoming active runs the query store's current query: the result table is built, the index
// filled in the user's order and the list filled. Choosing another query in the index fills the
// list again over the result table as it stands, unless the dataset changed since it was built.
// Leaving the screen saves the current query's column widths; when another screen becomes active
// the index's order is written to the queries (USER_ORDER).
//
// The frame asks this screen before it leaves it (ConfirmLeaveQuery, then LeaveScreen), before
// the program closes (CanCloseView) and resets it when another screen or dataset is shown
// (ResetView).
#pragma once

#include "query/DovaneView.h"
#include "query/QueryStore.h"
#include "screens/DovaneScreenView.h"

#include <cstdint>
#include <vector>

class CDovaneDatabase;
class CQueryContent;
class CQueryIndex;
class QSplitter;
struct PdfReportRequest;

class CDovaneQueryView : public CDovaneScreenView {
    Q_OBJECT

public:
    explicit CDovaneQueryView(CDovaneDatabase& database, QWidget* parent = nullptr);
    ~CDovaneQueryView() override;

    // May the current query be left? False keeps the user on it.
    virtual bool ConfirmLeaveQuery() { return true; }
    // Leaving the screen: keep what the current query's run must keep.
    virtual void LeaveScreen();
    // The program closes: may the screen close? It stores its state when it agrees.
    virtual bool CanCloseView();
    // Forget the current query run.
    virtual void ResetView();

    void ClearScreen() override { ResetView(); }
    void OnActivateView(bool active) override;
    bool OnCommand(int command) override;
    std::optional<CommandUi> CommandState(int command) const override;

    // Runs the query store's current query: result table, index and list.
    void RunCurrentQuery();
    // Chooses the query at `queryIndex` of the screen's query list; `openEditor` leaves for the
    // query editor with it instead of showing its result.
    void ChooseQuery(int queryIndex, bool openEditor);

    int32_t CurrentQueryId() const { return queryId_; }
    CDovaneView& Engine() { return engine_; }
    CQueryIndex* Index() const { return index_; }
    CQueryContent* Content() const { return content_; }
    QSplitter* Splitter() const { return splitter_; }

private:
    CDovaneQuery& Store() const;
    void LoadQueryList();
    void FillIndex();
    void FillList();
    void FitIndexWidth();
    void SaveWidths();
    void WriteQueryOrder();
    void DeleteCurrentQuery();
    void ClearTemporaryQueries();
    void RunIndexCommand(int command);
    void GoToItems(bool withSelectedItem);
    // The report, PDF and e-mail commands; their builders come later.
    void RunReportCommand(int command);
    int QueryIndexOf(int32_t queryId) const;

    // The PDF and e-mail commands (save as PDF, e-mail the report, e-mail a picked PDF file).
    void RunExportCommand(int command);
    PdfReportRequest ExportRequest(bool allItems);

    CDovaneDatabase& database_;
    CDovaneView engine_;
    QSplitter* splitter_;
    CQueryIndex* index_;
    CQueryContent* content_;
    std::vector<tagQUERY> queries_;  // the screen's own list, in the store's order
    int32_t queryId_ = -1;
    // The connection's change count when fulltable was built, plus this screen's own changes since.
    uint64_t builtAtChange_ = 0;
};

// CDovaneQueryView: the query results screen, with the query index on the left (10 % of the
// width) and the result list of the current query on the right (90 %). Its place in the frame:
// menu 137, title suffix " - [View]", help topic "::/view_screen.htm", the result tool bar beside
// the main one, save command 32904 (greyed until there is something to save).
//
// Becoming active runs the query store's current query: the result table is built, the index
// filled in the user's order and the list filled. Choosing another query in the index fills the
// list again over the result table as it stands, unless the dataset changed since it was built.
// Leaving the screen saves the current query's column widths and writes the index's order to the
// queries (USER_ORDER), and so does its deactivation.
//
// The frame asks this screen before it leaves it (ConfirmLeaveQuery, then LeaveScreen), before
// the program closes (CanCloseView) and resets it when another screen or dataset is shown
// (ResetView).
//
// Edits of the result list (values and cell colours) stay pending until the save button
// (32904) writes them in one transaction and runs the query again; every action that leaves the
// query or its result first asks "Data changed\nSave changes?" (Yes saves, No discards). Items
// deleted from a saved query are asked about with "Save changes to query" when the query is
// left. "Edit item" and "Items" hand the result's item sets to the Items screen.
//
// "Cycle toolbar" shows the cycle bar (CycleBar.h) above the panes and removes it again; a
// cycle that runs is stopped when the screen is left and ends with the bar, which goes when the
// program closes, when the Items screen is chosen and when the view is reset.
//
// The screen owns the actions of menu 137 and the result tool bar and sets their state whenever
// what they follow changes: the list's rows, check marks and current cell (the list says so with
// listStateChanged), the index's temporary queries, pending cell edits and the cycle bar.
#pragma once

#include "query/DovaneView.h"
#include "query/QuerySession.h"
#include "query/QueryStore.h"
#include "query/ui/CycleBar.h"
#include "screens/DovaneScreenView.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDovaneDatabase;
class CQueryContent;
class CQueryIndex;
class QSplitter;
struct PdfReportRequest;

class CDovaneQueryView : public CDovaneScreenView, public ICycleHost {
    Q_OBJECT

public:
    // Shows the results of `session`'s queries over its dataset store.
    explicit CDovaneQueryView(CQuerySession& session, QWidget* parent = nullptr);
    ~CDovaneQueryView() override;

    // May the current query be left? With items deleted from a saved query, "Save changes to
    // query" asks what becomes of them (Save as... may make a copy the current query). False
    // keeps the user on the query.
    virtual bool ConfirmLeaveQuery();
    // Leaving the screen: the widths and the index's order are saved and pending cell edits
    // offered for saving. False when a save failed (the user stays with the edits pending).
    virtual bool LeaveScreen();
    // The program closes: may the screen close? It stores its state when it agrees.
    virtual bool CanCloseView();

    // ---- Cell edits ---------------------------------------------------------------------------
    // Before anything that refills or leaves the list: an open editor is committed, then pending
    // edits are offered for saving ("Data changed\nSave changes?"; Yes saves, No discards).
    // False when the save failed.
    bool OfferToSaveCellEdits();
    // Writes the pending colours, then values, in one transaction (wait cursor); false when it
    // failed, which leaves them pending.
    bool SaveCellEdits();

    // ---- Colours: the current cell of an item row -----------------------------------------------
    bool SupportsColours() const override;
    void StartRowBlink() override;
    void StopRowBlink() override;
    void SetRowColour(COLORREF colour, bool text) override;
    // Forget the current query run.
    virtual void ResetView();

    void ClearScreen() override { ResetView(); }
    void OnActivateView(bool active) override;

    // Runs the query store's current query: result table, index and list.
    void RunCurrentQuery();
    // Chooses the query at `queryIndex` of the screen's query list; `openEditor` leaves for the
    // query editor with it instead of showing its result. During a run it gives the run up and
    // chooses once the run has stopped.
    void ChooseQuery(int queryIndex, bool openEditor);

    // ---- A run that takes a while -----------------------------------------------------------------
    // A run that lasts longer than the busy delay shows the host's busy indicator, keeps the
    // window painting and lets the user choose another query or leave the screen: either gives
    // the run up (its list is left empty) and then happens.
    bool IsRunning() const { return running_.has_value(); }
    // Gives the run up and calls `next` once it has stopped (at once when none is running).
    void GiveUpRunThen(std::function<void()> next);
    void SetBusyDelay(std::chrono::milliseconds delay) { busyDelay_ = delay; }

    int32_t CurrentQueryId() const override { return queryId_; }
    CDovaneView& Engine() override { return engine_; }
    CQueryIndex* Index() const { return index_; }
    CQueryContent* Content() const { return content_; }
    QSplitter* Splitter() const { return splitter_; }

    // ---- Column order and the cycle bar --------------------------------------------------------
    // The list's columns by their place on screen (one entry per list column), read after every
    // fill and after the user moved a column.
    const std::vector<int>& ColumnOrder() const { return columnOrder_; }
    PermutationOrder ListOrder() const override;
    // Shows the parameter columns in `order` and re-sorts the rows by them.
    bool ApplyOrder(const PermutationOrder& order) override;
    // "C&ycle toolbar": shows the cycle bar, or removes it (a running cycle ends first).
    void ToggleCycleBar();
    CCycleBar* CycleBar() const { return cycleBar_; }
    bool OfferToSavePendingEdits() override;
    int CycleSpeed() const override { return cycleSpeed_; }
    void SetCycleSpeed(int speed) override { cycleSpeed_ = speed; }

private:
    // ---- Commands -------------------------------------------------------------------------------
    void AddResultCommands();
    // Sets the state of every action from the list, the index, the edits and the cycle bar.
    void UpdateCommands();
    // "Edit query" and "Back": pending edits settled, the index's query current, on to the editor.
    void EditCurrentQuery();
    // "New query": the screen is left and the editor opens.
    void NewQuery();

    CDovaneQuery& Store() const;
    void LoadQueryList();
    void FillIndex();
    // Runs the current query into the list; the result table is built anew unless the change
    // count `tableCurrentAt` says that it is current.
    void FillList(std::optional<uint64_t> tableCurrentAt);
    void FitIndexWidth();
    void SaveWidths();
    void WriteQueryOrder();
    void DeleteCurrentQuery();
    void ClearTemporaryQueries();
    void RunIndexCommand(int command);
    void GoToItems(bool withSelectedItem);
    void DeleteCheckedItems();
    bool IsCurrentQueryTemporary() const;
    // Save as... of "Save changes to query": the copy is made, given the deletions and run.
    bool SaveQueryAsCopy();
    void SaveAndRun();
    void CellEditsChanged();
    // The report builder's commands (preview, print and save a report, all or checked items).
    void RunReportCommand(int command);
    bool RunBuiltReportCommand(int command);
    struct CurrentPermutation {
        int64_t number = 1;
        std::string name;
    };
    CurrentPermutation ShownPermutation();
    int QueryIndexOf(int32_t queryId) const;
    void AfterFill();
    // The run's check, asked every thousand engine steps: shows the busy indicator once the run
    // outlasts the delay, then lets the window work now and then; false once given up.
    bool KeepRunning();
    void EndRun();
    void ReadColumnOrder();
    void OnColumnOrderChanged();
    void RemoveCycleBar();

    // The PDF and e-mail commands (save as PDF, e-mail the report, e-mail a picked PDF file).
    void RunExportCommand(int command);
    PdfReportRequest ExportRequest(bool allItems);

    CDovaneDatabase& database_;
    CDovaneQuery& store_;
    CDovaneView engine_;
    QSplitter* splitter_;
    CQueryIndex* index_;
    CQueryContent* content_;
    std::vector<tagQUERY> queries_;  // the screen's own list, in the store's order
    int32_t queryId_ = -1;
    // The connection's change count when fulltable was built, plus this screen's own changes since.
    uint64_t builtAtChange_ = 0;
    std::vector<int> columnOrder_;
    CCycleBar* cycleBar_ = nullptr;  // a child while it exists
    int cycleSpeed_ = 1;
    struct RunState {
        std::chrono::steady_clock::time_point started;
        std::chrono::steady_clock::time_point lastEvents;
        bool busyShown = false;
        bool givenUp = false;
    };
    std::optional<RunState> running_;
    std::function<void()> afterRun_;  // what the user asked for while the run was given up
    std::chrono::milliseconds busyDelay_{300};
};

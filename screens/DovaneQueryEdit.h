// CDovaneQueryEdit: the Query editor, where the user builds queries (conditions, shown
// parameters, sort order) and runs them. Its place in the frame: menu 149, title suffix
// " - [Query]", help topic "::/query_screen.htm", the query tool bar beside the main one, save
// command 2262; "<<" leads to the Items screen, "View >>" runs the query on the result screen.
// The screen owns the actions of its menu and tool bar (new, delete, save, run, close); "&Save
// query" is enabled while the current query has changes or is temporary (saving makes it
// permanent).
//
// The screen holds no query data of its own: it shows the query store's current query and edits
// the store's lists in place; `modified` says the store holds changes not yet written.
#pragma once

#include "query/QuerySession.h"
#include "screens/DovaneEdit.h"
#include "store/DovaneDatabase.h"

#include <QStyledItemDelegate>

#include <functional>

class CDovaneQuery;
class CDovaneValueComboBox;
class CDovaneQueryList;
class CTitleTipListCtrl;
class QComboBox;
class QStandardItem;
class QStandardItemModel;

class CDovaneQueryEdit : public CDovaneEdit {
    Q_OBJECT

public:
    // `database` holds the query store whose queries the screen edits.
    // Edits `session`'s queries over its dataset store.
    explicit CDovaneQueryEdit(CQuerySession& session, QWidget* parent = nullptr);

    bool CanLeave(bool prompt) override;
    void Reload() override;
    void ClearScreen() override;
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;
    void OnNext() override;
    void OnCloseScreen() override;

    void StartRowBlink() override;
    void StopRowBlink() override;
    void SetRowColour(COLORREF colour, bool text) override;

    // ---- Actions (the buttons and the menu) --------------------------------------------------
    void OnNewQuery();
    void OnDeleteQuery();
    // "Save" of the pop-up and menu: the current query becomes permanent and is written.
    void OnSaveQuery();
    void OnSaveQueryAs();
    void OnChooseViewable();
    void OnSortUp();
    void OnSortDown();
    void OnToggleDetails();
    // Writes the store's current query and loads the screen again.
    void Save();
    // Opens the value dialog of the condition in grid row `row`.
    void EditConditionValue(int row);
    // Opens the in-place formula combo on a Numeric row's Formula cell.
    void EditFormula(int row);

    // ---- Controls, for tests ------------------------------------------------------------------
    QComboBox* QueryCombo() const { return queries_; }
    CDovaneQueryList* ConditionGrid() const { return grid_; }
    QStandardItemModel* ConditionModel() const { return gridModel_; }
    CTitleTipListCtrl* SortList() const { return sort_; }
    QStandardItemModel* SortModel() const { return sortModel_; }
    QPushButton* NewButton() const { return new_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* ViewableButton() const { return viewable_; }
    QPushButton* UpButton() const { return up_; }
    QPushButton* DownButton() const { return down_; }
    QPushButton* DetailsButton() const { return details_; }
    CDovaneValueComboBox* FormulaEditor() const { return formulaEditor_; }
    bool IsBlinking() const { return blinking_; }
    // The pop-up menu of "Save" as it would open now (the caller owns it).
    QMenu* MakeSaveMenu();

private:
    void ShowConditionText(QStandardItem* cell, int index);

    CDovaneDatabase& database_;
    CDovaneQuery& store_;

    void BuildControls();
    void EnableQueryControls(bool enable);
    void FillQueryCombo();
    void LoadCurrentQuery();
    void FillScreen();
    void FillConditionGrid();
    void FillSortList();
    void UpdateSortButtons();
    void WriteSortOrder();
    void SelectCurrentQuery();
    void DropUnsavedChanges();
    void OnQueryChosen(int comboIndex);
    void OnNameEdited(const QString& text);
    bool AskDiscardPermutations();
    void CloseFormulaEditor();
    QString FormulaText(int32_t propertyId) const;
    int32_t CurrentQueryId() const;
    bool IsCurrentTemporary() const;
    void OnBlinkTick() override;

    QComboBox* queries_;
    CDovaneQueryList* grid_;
    QStandardItemModel* gridModel_;
    CTitleTipListCtrl* sort_;
    QStandardItemModel* sortModel_;
    QPushButton* new_;
    QPushButton* delete_;
    QPushButton* save_;
    QPushButton* viewable_;
    QPushButton* up_;
    QPushButton* down_;
    QPushButton* details_;
    // The actions of the menu and the query tool bar.
    void AddQueryCommands();
    void OnSaveCommand() override;
    bool CanSave() const override;
    // Sets the state of the actions that follow the current query.
    void UpdateQueryCommands();

    CDovaneValueComboBox* formulaEditor_ = nullptr;
    int formulaRow_ = -1;
    bool detailed_ = false;
    bool blinking_ = false;
    bool blinkPhase_ = false;
    bool filling_ = false;
    int rememberedRow_ = 0;
};

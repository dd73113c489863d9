// CDovaneItemEdit: the Items screen, which shows and edits one item of the dataset at a time.
// Its place in the frame: menu 139, title suffix " - [Items]", help topic "::/items_screen.htm",
// save command 2259; "<<" leads to the Values screen, ">>" to the Query editor.
//
// The screen keeps no item list of its own: the items store holds the list and the current item,
// and the screen asks it to move, create, copy, delete and save. The parameters and their value
// choices are read once per Reload, so that stepping reads only the item shown.
//
// The frame reads two facts of this screen: whether automatic stepping runs (the colour commands
// are off meanwhile: SupportsColours, announced with colourSupportChanged) and whether the screen
// was opened from a query result (every screen switch clears that).
#pragma once

#include "screens/DovaneEdit.h"
#include "store/DovaneDatabase.h"
#include "store/ItemStore.h"

#include <QBasicTimer>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class CItemStore;
class CTitleTipListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QStandardItemModel;
class QTextEdit;

// The item sets a query's result view hands to the screen for "Examine": ordered item
// identifiers, owned by the result view and copied here.
struct ExamineSets {
    std::vector<int32_t> query;        // all items of the current query
    std::vector<int32_t> permutation;  // the items listed for the current permutation
    std::vector<int32_t> checked;      // the checked items of the current permutation
};

class CDovaneItemEdit : public CDovaneEdit {
    Q_OBJECT

public:
    explicit CDovaneItemEdit(CDovaneDatabase& database, QWidget* parent = nullptr);

    bool IsAutoRunning() const { return autoRunning_; }
    bool IsOpenedFromQuery() const { return openedFromQuery_; }
    void SetOpenedFromQuery(bool opened) { openedFromQuery_ = opened; }

    // ---- The editing protocol ---------------------------------------------------------------
    bool CanLeave(bool prompt) override;
    void Reload() override;
    void ClearScreen() override;
    void OnActivateView(bool active) override;
    // Colours while Auto does not run.
    bool SupportsColours() const override { return !autoRunning_; }
    void SetRowColour(COLORREF colour, bool text) override;
    void StartRowBlink() override;
    void StopRowBlink() override;
    // Close: opened from a result, back to the result screen, which runs its query again.
    void OnCloseScreen() override;

    // ---- Commands ---------------------------------------------------------------------------
    // Writes the item; false when it was refused (empty identifier, failed write).
    bool Save();
    void OnStep(bool forward);
    void OnNewItem(bool duplicate);
    void OnDeleteItem();
    // The note and description dialogs for the current item.
    void OnNote();
    void OnExpand();
    // The links editor; then the links list shows the store's links again.
    void OnEditLinks();
    // Link mode: follow the link of a row of the links list, and back to where it started.
    void FollowLink(int row);
    void OnReturn();
    bool IsLinkMode() const { return linkMode_; }
    void OnAuto();
    // One second of Auto: the timer calls it; tests call it instead of waiting.
    void OnAutoTick();
    void SetDelay(int seconds);
    int Delay() const { return delay_; }

    // ---- Examine ------------------------------------------------------------------------------
    // The sets of the result view the screen was opened from; Reload fills the combo from them.
    void SetExamineSets(const ExamineSets& sets) { examineSets_ = sets; }
    const ExamineSets& ExaminedSets() const { return examineSets_; }

    // ---- Controls, for tests ------------------------------------------------------------------
    QLineEdit* IdentifierBox() const { return identifier_; }
    QPushButton* PreviousButton() const { return previous_; }
    QPushButton* NextItemButton() const { return nextItem_; }
    QPushButton* NewButton() const { return new_; }
    QPushButton* DuplicateButton() const { return duplicate_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* NoteButton() const { return note_; }
    QPushButton* ExpandButton() const { return expand_; }
    QPushButton* EditLinksButton() const { return editLinks_; }
    QPushButton* ReturnButton() const { return return_; }
    QLineEdit* BreadcrumbBox() const { return breadcrumb_; }
    QPushButton* AutoButton() const { return auto_; }
    QCheckBox* LoopCheck() const { return loop_; }
    QCheckBox* ReverseCheck() const { return reverse_; }
    QSlider* DelaySlider() const { return slider_; }
    QLabel* DelayLabel() const { return delayLabel_; }
    QComboBox* ExamineCombo() const { return examine_; }
    CTitleTipListCtrl* ValueGrid() const { return valueGrid_; }
    CTitleTipListCtrl* LinkList() const { return linkList_; }
    QTextEdit* DescriptionBox() const { return description_; }
    QLabel* NoteIndicator() const { return noteIndicator_; }
    // The in-place editor open over the value grid, else null.
    QWidget* ValueEditor() const { return valueEditor_; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void OnBlinkTick() override;
    // "&Save" settles the control being edited first.
    void OnSaveCommand() override;

    bool autoRunning_ = false;
    bool openedFromQuery_ = false;

private:
    bool SaveCurrentItem();
    // What the value grid needs of a parameter, read once per Reload.
    struct ParamInfo {
        QString name;
        int32_t type = 0;
        int precision = 0;
        QStringList choiceTexts;         // ending with "(Blank)"
        std::vector<int32_t> choiceIds;  // the same order; -1 for "(Blank)"
    };

    void BuildControls();
    // The buttons that are also entries of the "Items" menu.
    void AddButtonCommands();
    QWidget* BuildStepRow();
    QWidget* BuildAutoRow();
    void LoadParamInfo();
    void LoadChoices(ParamInfo& info, int32_t propertyId);
    int PromptOnSave() const;

    // Showing
    void ShowCurrentItem();
    void FillValueGrid();
    void FillLinkList();
    void ShowDescription();
    void ShowNoteIndicator();
    void ShowIdentifierColours();
    void EnableEditing(bool enable);
    void UpdateStepButtons();
    void ClearItemControls();

    // Edits
    bool SettleEdits(bool stopOnFailedSave);
    void ThrowEditsAway();
    void OnIdentifierEdited(const QString& text);
    void StoreDescription();

    // The value grid's in-place editors
    void EditValue(int row);
    void EditChoice(int row, const tagVALUE& record, const ParamInfo& info);
    void EditNumber(int row, const tagVALUE& record);
    void EditDate(int row, const tagVALUE& record);
    void AddTypedValue(int row, int32_t propertyId, const QString& text);
    void StoreValue(int row, int32_t propertyId, const std::string& text, int32_t choice = 0,
                    std::optional<AutomationDate> date = std::nullopt);
    void CloseValueEditor();

    // Examine and Auto
    void OnExamineChosen(int entry);
    void FillExamineCombo();
    const std::vector<int32_t>& ExamineSet() const;
    void ForgetExaminedItem(int32_t itemId);
    bool StepInSet(bool forward, bool wrap);
    bool AutoStep();
    void StartAuto();
    void StopAuto();
    void EndLinkMode();

    CDovaneDatabase& database_;
    CItemStore& store_;
    std::unordered_map<int32_t, ParamInfo> params_;

    QLineEdit* identifier_;
    QPushButton* previous_;
    QPushButton* nextItem_;
    QPushButton* new_;
    QPushButton* duplicate_;
    QPushButton* delete_;
    QLabel* examineLabel_;
    QComboBox* examine_;
    CTitleTipListCtrl* valueGrid_;
    QStandardItemModel* valueModel_;
    CTitleTipListCtrl* linkList_;
    QStandardItemModel* linkModel_;
    QTextEdit* description_;
    QPushButton* expand_;
    QPushButton* note_;
    QLabel* noteIndicator_;
    QPushButton* editLinks_;
    QLabel* linkStructureLabel_;
    QLineEdit* breadcrumb_;
    QPushButton* return_;
    QPushButton* auto_;
    QCheckBox* loop_;
    QCheckBox* reverse_;
    QSlider* slider_;
    QLabel* delayLabel_;
    QWidget* valueEditor_ = nullptr;

    ExamineSets examineSets_;
    bool examineInQuery_ = false;
    int examineMode_ = 0;  // 0 permutation or dataset, 1 query, 2 checked
    int delay_ = 1;
    int ticks_ = 0;
    QBasicTimer autoTimer_;
    bool blinkOn_ = false;
    int32_t lastShownId_ = 0;
    bool loading_ = false;
    bool linkMode_ = false;
    int returnIndex_ = -1;  // the item that link mode started from
};

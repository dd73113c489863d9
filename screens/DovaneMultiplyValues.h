// CDovaneMultiplyValues: the "Multiple values" dialog of an Alphanumeric condition. "All values"
// lists the parameter's values that are not chosen, "Selected values" the chosen ones; the
// buttons (or a double click) move values between them. The dialog edits the condition's
// holder of chosen values in place; Cancel puts the holder back as it was when the dialog opened.
// "All but these" negates the condition (its ALL_BUT flag, written on OK): the result keeps the
// items whose value is none of the selected ones.
#pragma once

#include "query/QueryStore.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

class CDovaneMultiplyValues : public QDialog {
    Q_OBJECT

public:
    // `condition` must be an Alphanumeric condition; it gets a holder when it has none.
    CDovaneMultiplyValues(CDovaneDatabase& database, tagCONDITION& condition,
                          QWidget* parent = nullptr);

    void OnAdd();
    void OnRemove();
    void OnAddAll();
    void OnRemoveAll();
    void accept() override;
    void reject() override;

    QListWidget* AllValues() const { return all_; }
    QListWidget* SelectedValues() const { return selected_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* AddAllButton() const { return addAll_; }
    QPushButton* RemoveAllButton() const { return removeAll_; }
    QCheckBox* AllButBox() const { return allBut_; }

private:
    void BuildControls();
    void FillLists();
    void MoveToSelected(int row);
    void MoveToAll(int row);
    void SelectNear(QListWidget* list, int removedRow);
    void UpdateButtons();
    QString NameOf(int32_t valueId) const;

    tagCONDITION& condition_;
    std::vector<tagMULTY> openedWith_;   // the chosen list as it was on opening
    std::vector<tagSVALUE> everyValue_;  // the parameter's values in their list order
    QListWidget* all_;
    QListWidget* selected_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* addAll_;
    QPushButton* removeAll_;
    QCheckBox* allBut_;
};

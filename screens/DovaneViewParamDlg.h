// CDovaneViewParamDlg: the "Choose parameters to view" dialog of one query. "Available" lists the
// parameters the result does not show, "Viewable" the shown ones in their order; the buttons (or a
// double click) move parameters between them. The dialog edits the store's viewable columns of
// the current query in place: a stored query always keeps at least one, and only a temporary
// query may lose them all. Cancel puts the columns back as they were when the dialog opened.
#pragma once

#include "query/QueryStore.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class CDovaneViewParamDlg : public QDialog {
    Q_OBJECT

public:
    CDovaneViewParamDlg(CDovaneQuery& store, QWidget* parent = nullptr);

    void OnAdd();
    void OnRemove();
    void OnAddAll();
    void OnRemoveAll();
    void reject() override;

    QListWidget* Available() const { return available_; }
    QListWidget* Viewable() const { return viewable_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* AddAllButton() const { return addAll_; }
    QPushButton* RemoveAllButton() const { return removeAll_; }

private:
    void BuildControls();
    void FillLists();
    void MoveToViewable(int row);
    void MoveToAvailable(int row);
    void SetRemovalAfterAdding();
    void SetRemovalAfterRemoving();

    CDovaneQuery& store_;
    bool temporary_ = false;
    int32_t queryId_ = 0;
    std::vector<tagVIEWABLE> openedWith_;
    QListWidget* available_;
    QListWidget* viewable_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* addAll_;
    QPushButton* removeAll_;
};

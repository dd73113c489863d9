// CDovaneLinksEditor: the "Links" dialog, where the user chooses which other items the current
// item links to. "Existing items" lists the items the store offers as link targets, "Existing
// links" the item's links; the buttons and double clicks move items between the two. Changes go
// straight into the items store's link list (new links, removed links marked); OK keeps them
// for the item's next save, Cancel reads the links again from the dataset.
#pragma once

#include <QDialog>

#include <cstdint>

class CItemStore;
class QListWidget;
class QPushButton;

class CDovaneLinksEditor : public QDialog {
    Q_OBJECT

public:
    CDovaneLinksEditor(CItemStore& store, QWidget* parent = nullptr);

    void OnAdd();
    void OnRemove();
    void OnAddAll();
    void OnRemoveAll();
    void reject() override;

    QListWidget* ItemList() const { return items_; }
    QListWidget* LinkList() const { return links_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* AddAllButton() const { return addAll_; }
    QPushButton* RemoveAllButton() const { return removeAll_; }

signals:
    void HelpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();
    void AddLinkRow(const QString& text, int linkIndex, int32_t itemId);
    void AddItemRow(const QString& text, int32_t itemId);
    // Takes the selected row out of `list`, selecting its neighbour; null when none is selected.
    class QListWidgetItem* TakeSelected(QListWidget* list);
    void UpdateButtons();

    CItemStore& store_;
    QListWidget* items_;
    QListWidget* links_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* addAll_;
    QPushButton* removeAll_;
};

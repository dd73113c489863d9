// The links editor: two lists over the items store's link list of the current item.
#include "screens/DovaneLinksEditor.h"

#include "store/ItemStore.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both lists keep the item number on each row under this role; OnAdd reads it to call AddLink, and
// OnRemove reads it to put the row back among the candidates.
constexpr int kItemIdRole = Qt::UserRole;         // both lists: the item number
// Only link rows carry this: the position of the link record in the store's link list, taken from
// Fill's loop or from AddLink, so OnRemove marks that same record however the rows have moved.
constexpr int kLinkIndexRole = Qt::UserRole + 1;  // links: the record's index in the store's list
}  // namespace

CDovaneLinksEditor::CDovaneLinksEditor(CItemStore& store, QWidget* parent)
    : QDialog(parent), store_(store), items_(new QListWidget(this)), links_(new QListWidget(this)),
      add_(new QPushButton(tr("&Add >>"), this)), remove_(new QPushButton(tr("<< &Remove"), this)),
      addAll_(new QPushButton(tr("A&dd All"), this)),
      removeAll_(new QPushButton(tr("Re&move All"), this))
{
    setWindowTitle(tr("Links"));
    auto* itemsLabel = new QLabel(tr("Existing &items"), this);
    itemsLabel->setBuddy(items_);
    items_->setAccessibleName(tr("Existing items"));
    auto* linksLabel = new QLabel(tr("Existing &links"), this);
    linksLabel->setBuddy(links_);
    links_->setAccessibleName(tr("Existing links"));
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QPushButton* button : {add_, remove_, addAll_, removeAll_})
        middle->addWidget(button);
    middle->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(itemsLabel, 0, 0);
    grid->addWidget(linksLabel, 0, 2);
    grid->addWidget(items_, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(links_, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Cancel goes through the overridden reject, which reads the links again; OK only closes and
    // leaves the edited list in the store.
    connect(buttons, &QDialogButtonBox::rejected, this, &CDovaneLinksEditor::reject);
    connect(add_, &QPushButton::clicked, this, &CDovaneLinksEditor::OnAdd);
    connect(remove_, &QPushButton::clicked, this, &CDovaneLinksEditor::OnRemove);
    connect(addAll_, &QPushButton::clicked, this, &CDovaneLinksEditor::OnAddAll);
    connect(removeAll_, &QPushButton::clicked, this, &CDovaneLinksEditor::OnRemoveAll);
    // Activating a row, by double click or Enter, moves it across just as the Add and Remove
    // buttons do.
    connect(items_, &QListWidget::itemActivated, this, &CDovaneLinksEditor::OnAdd);
    connect(links_, &QListWidget::itemActivated, this, &CDovaneLinksEditor::OnRemove);
    Fill();
    resize(520, 360);
}

// The item's links (those not removed) and the store's candidates, the first of each selected.
void CDovaneLinksEditor::Fill()
{
    const CLinkArray& links = store_.Links();
    for (int index = 0; index < int(links.size()); ++index) {
        const tagLINK& link = links[size_t(index)];
        // A removed link and a link whose item is not among the store's items get no row, but the
        // index still counts every record, so each row's link index matches its place in the
        // store's list.
        const int item = store_.FindItemIndex(link.ITEM_LINK_ID);
        if (IsRemoved(link.state) || item < 0)
            continue;
        AddLinkRow(QString::fromStdString(store_.Items()[size_t(item)].ITEM_IDENTIFIER), index,
                   link.ITEM_LINK_ID);
    }
    store_.BuildLinkTargets(store_.Current().ITEM_ID);
    for (const tagITEMID& entry : store_.LinkTargets())
        AddItemRow(QString::fromStdString(entry.ITEM_IDENTIFIER), entry.ITEM_ID);
    // An empty list gets row -1, no current row, which TakeSelected treats as nothing to move.
    items_->setCurrentRow(items_->count() > 0 ? 0 : -1);
    links_->setCurrentRow(links_->count() > 0 ? 0 : -1);
    UpdateButtons();
}

void CDovaneLinksEditor::AddLinkRow(const QString& text, int linkIndex, int32_t itemId)
{
    auto* row = new QListWidgetItem(text, links_);
    row->setData(kItemIdRole, itemId);
    row->setData(kLinkIndexRole, linkIndex);
}

void CDovaneLinksEditor::AddItemRow(const QString& text, int32_t itemId)
{
    auto* row = new QListWidgetItem(text, items_);
    row->setData(kItemIdRole, itemId);
}

QListWidgetItem* CDovaneLinksEditor::TakeSelected(QListWidget* list)
{
    const int row = list->currentRow();
    if (row < 0)
        return nullptr;
    // The selection moves to the row before, or the one after when it was the first.
    list->setCurrentRow(row > 0 ? row - 1 : (list->count() > 1 ? 1 : -1));
    return list->takeItem(row);
}

void CDovaneLinksEditor::OnAdd()
{
    QListWidgetItem* taken = TakeSelected(items_);
    if (!taken)
        return;
    const int32_t itemId = taken->data(kItemIdRole).toInt();
    // AddLink returns the new record's index in the store's list; the row keeps it so a Remove in
    // the same visit marks that record.
    AddLinkRow(taken->text(), store_.AddLink(itemId), itemId);
    // takeItem handed the row over to this code, so it is deleted here once its text and number
    // were copied into the new row.
    delete taken;
    links_->setCurrentRow(links_->count() - 1);
    UpdateButtons();
}

void CDovaneLinksEditor::OnRemove()
{
    QListWidgetItem* taken = TakeSelected(links_);
    if (!taken)
        return;
    // A stored link becomes Deleted, a link added in this visit Discarded (never written).
    store_.RemoveLink(taken->data(kLinkIndexRole).toInt());
    AddItemRow(taken->text(), taken->data(kItemIdRole).toInt());
    delete taken;
    // The returned item goes to the end of the candidates, not back to its old place, and becomes
    // the selection.
    items_->setCurrentRow(items_->count() - 1);
    UpdateButtons();
}

void CDovaneLinksEditor::OnAddAll()
{
    items_->setCurrentRow(0);
    while (items_->count() > 0) {
        // Row 0 is selected again on each pass because OnAdd moves the selection; each OnAdd takes
        // one row, so the loop ends.
        items_->setCurrentRow(0);
        OnAdd();
    }
}

void CDovaneLinksEditor::OnRemoveAll()
{
    while (links_->count() > 0) {
        // Each OnRemove returns one row to the items list, so the loop ends with the links list
        // empty.
        links_->setCurrentRow(0);
        OnRemove();
    }
}

void CDovaneLinksEditor::UpdateButtons()
{
    add_->setEnabled(items_->count() > 0);
    addAll_->setEnabled(items_->count() > 0);
    remove_->setEnabled(links_->count() > 0);
    removeAll_->setEnabled(links_->count() > 0);
}

void CDovaneLinksEditor::reject()
{
    // The changes were made in the store's list: reading the links again drops them.
    store_.LoadLinks(store_.Current().ITEM_ID);
    QDialog::reject();
}

void CDovaneLinksEditor::keyPressEvent(QKeyEvent* event)
{
    // F1 is reported through HelpRequested instead of reaching QDialog; every other key keeps the
    // dialog's own handling, such as Escape leading to reject.
    if (event->key() == Qt::Key_F1) {
        emit HelpRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

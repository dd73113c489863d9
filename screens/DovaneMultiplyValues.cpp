// The "Multiple values" dialog: moving values between the candidate and the chosen list.
#include "screens/DovaneMultiplyValues.h"
#include "screens/TwoListLayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Rows of both lists keep the value identifier here; the move functions read it.
constexpr int kValueRole = Qt::UserRole;      // the value identifier
// The entry's index in the holder's Chosen list, which MoveToAll hands to Remove; set by FillLists
// from the loop index and by MoveToSelected as the last index after Add.
constexpr int kEntryRole = Qt::UserRole + 1;  // Selected values: the entry's index in the holder
}  // namespace

CDovaneMultiplyValues::CDovaneMultiplyValues(CDovaneDatabase& database, tagCONDITION& condition,
                                             QWidget* parent)
    : QDialog(parent), condition_(condition), all_(new QListWidget(this)),
      selected_(new QListWidget(this)), add_(new QPushButton(tr("A&dd"), this)),
      remove_(new QPushButton(tr("&Remove"), this)), addAll_(new QPushButton(tr("Add a&ll"), this)),
      removeAll_(new QPushButton(tr("Re&move all"), this)),
      allBut_(new QCheckBox(tr("All &but these"), this))
{
    setWindowTitle(tr("Multiple values"));
    // A holder made here stays on the condition even after Cancel; reject then only puts back the
    // chosen list copied below.
    if (!condition_.multy)
        condition_.multy = std::make_shared<CDovaneMulty>(database);
    // This copy, taken before any edit, is what reject writes back.
    openedWith_ = condition_.multy->Chosen();
    // A holder with nothing chosen offers every value of the parameter, in the list's order.
    CDovaneMulty every(database);
    every.LoadCandidates(condition_.PROPERTY_ID);
    everyValue_ = every.Candidates();
    BuildControls();
    FillLists();
}

void CDovaneMultiplyValues::BuildControls()
{
    all_->setObjectName("allValues");
    selected_->setObjectName("selectedValues");
    LayOutTwoListDialog(this, tr("&All values"), all_, tr("&Selected values"), selected_,
                        {add_, remove_, addAll_, removeAll_});
    // Under the lists, above OK and Cancel.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(1, allBut_);
    // The box starts from the condition, but only accept writes it back to ALL_BUT.
    allBut_->setChecked(condition_.ALL_BUT);

    connect(add_, &QPushButton::clicked, this, &CDovaneMultiplyValues::OnAdd);
    connect(remove_, &QPushButton::clicked, this, &CDovaneMultiplyValues::OnRemove);
    connect(addAll_, &QPushButton::clicked, this, &CDovaneMultiplyValues::OnAddAll);
    connect(removeAll_, &QPushButton::clicked, this, &CDovaneMultiplyValues::OnRemoveAll);
    connect(all_, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    connect(selected_, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
}

QString CDovaneMultiplyValues::NameOf(int32_t valueId) const
{
    // A linear search; an identifier not among the candidates gives a row with empty text.
    for (const tagSVALUE& value : everyValue_) {
        if (value.VALUE_ID == valueId)
            return QString::fromStdString(value.VALUE_ANUM);
    }
    return {};
}

void CDovaneMultiplyValues::FillLists()
{
    const auto& chosen = condition_.multy->Chosen();
    std::vector<int32_t> live;
    for (size_t index = 0; index < chosen.size(); ++index) {
        // Removed entries get no row, yet the index still counts them, so each row's entry index
        // matches its place in Chosen.
        if (IsRemoved(chosen[index].state))
            continue;
        auto* row = new QListWidgetItem(NameOf(chosen[index].VALUE_ID), selected_);
        row->setData(kValueRole, chosen[index].VALUE_ID);
        row->setData(kEntryRole, int(index));
        live.push_back(chosen[index].VALUE_ID);
    }
    for (const tagSVALUE& value : everyValue_) {
        // A value already chosen is listed only under Selected values.
        if (std::find(live.begin(), live.end(), value.VALUE_ID) != live.end())
            continue;
        auto* row = new QListWidgetItem(QString::fromStdString(value.VALUE_ANUM), all_);
        row->setData(kValueRole, value.VALUE_ID);
    }
    all_->setCurrentRow(all_->count() > 0 ? 0 : -1);
    selected_->setCurrentRow(selected_->count() > 0 ? 0 : -1);
    UpdateButtons();
}

void CDovaneMultiplyValues::UpdateButtons()
{
    add_->setEnabled(all_->count() > 0);
    addAll_->setEnabled(all_->count() > 0);
    remove_->setEnabled(selected_->count() > 0);
    removeAll_->setEnabled(selected_->count() > 0);
}

// After a row left `list`: the row above takes the selection, or the new first row.
void CDovaneMultiplyValues::SelectNear(QListWidget* list, int removedRow)
{
    // Example: after row 3 leaves, row 2 is selected; after row 0 leaves, the new row 0 is; an
    // empty list keeps no selection.
    if (list->count() > 0)
        list->setCurrentRow(removedRow > 0 ? removedRow - 1 : 0);
}

void CDovaneMultiplyValues::MoveToSelected(int row)
{
    // takeItem hands the row over; the unique_ptr holds it until release passes it to the other
    // list.
    std::unique_ptr<QListWidgetItem> item(all_->takeItem(row));
    const int32_t valueId = item->data(kValueRole).toInt();
    condition_.multy->Add(valueId);
    // The holder's Add is taken to append, so the new entry's index is the last one of Chosen.
    item->setData(kEntryRole, int(condition_.multy->Chosen().size()) - 1);
    selected_->addItem(item.release());
}

void CDovaneMultiplyValues::MoveToAll(int row)
{
    std::unique_ptr<QListWidgetItem> item(selected_->takeItem(row));
    // The row joins the end of All values, not its old place; its stale entry index is overwritten
    // if it is added again.
    condition_.multy->Remove(item->data(kEntryRole).toInt());
    all_->addItem(item.release());
}

void CDovaneMultiplyValues::OnAdd()
{
    const int row = all_->currentRow();
    if (row < 0)
        return;
    MoveToSelected(row);
    // The moved row is selected in its new list before SelectNear picks the neighbour in the old
    // one.
    selected_->setCurrentRow(selected_->count() - 1);
    SelectNear(all_, row);
    UpdateButtons();
}

void CDovaneMultiplyValues::OnRemove()
{
    const int row = selected_->currentRow();
    if (row < 0)
        return;
    MoveToAll(row);
    all_->setCurrentRow(all_->count() - 1);
    SelectNear(selected_, row);
    UpdateButtons();
}

void CDovaneMultiplyValues::OnAddAll()
{
    while (all_->count() > 0)
        MoveToSelected(0);
    selected_->setCurrentRow(0);
    UpdateButtons();
}

void CDovaneMultiplyValues::OnRemoveAll()
{
    while (selected_->count() > 0)
        MoveToAll(0);
    all_->setCurrentRow(0);
    UpdateButtons();
}

// Cancel: the chosen list as it was when the dialog opened.
void CDovaneMultiplyValues::accept()
{
    // OK keeps the chosen list as already edited in the holder and only stores the check box.
    condition_.ALL_BUT = allBut_->isChecked();
    QDialog::accept();
}

void CDovaneMultiplyValues::reject()
{
    // The edits were made in the holder's own list, so assigning the opening copy undoes every add
    // and remove, including entries marked removed.
    condition_.multy->Chosen() = openedWith_;
    QDialog::reject();
}

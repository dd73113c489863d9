// The "Choose parameters to view" dialog: the button rules that keep a stored query viewable.
#include "screens/DovaneViewParamDlg.h"
#include "screens/TwoListLayout.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each row carries its property id under this role. The store's records are matched on the id,
// never on the shown name.
constexpr int kPropertyRole = Qt::UserRole;

// After a row left `list`: the row above takes the selection, or the new first row.
void SelectNear(QListWidget* list, int removedRow)
{
    // When the list is left empty, nothing is selected. Removing row 3 selects row 2; removing row
    // 0 selects the new row 0.
    if (list->count() > 0)
        list->setCurrentRow(removedRow > 0 ? removedRow - 1 : 0);
}
}  // namespace

// The query's flags are read first because FillLists depends on temporary_. The copy in
// openedWith_ is taken before FillLists may append records, so Cancel also undoes those.
CDovaneViewParamDlg::CDovaneViewParamDlg(CDovaneQuery& store, QWidget* parent)
    : QDialog(parent), store_(store), available_(new QListWidget(this)),
      viewable_(new QListWidget(this)), add_(new QPushButton(tr("A&dd >>"), this)),
      remove_(new QPushButton(tr("<< &Remove"), this)),
      addAll_(new QPushButton(tr("Add A&ll"), this)),
      removeAll_(new QPushButton(tr("Re&move All"), this))
{
    setWindowTitle(tr("Choose parameters to view"));
    tagQUERY query;
    // When the query cannot be read, temporary_ stays false and queryId_ 0, so the dialog treats
    // the query as stored.
    if (store_.GetQuery(store_.CurrentIndex(), query)) {
        temporary_ = query.IS_TEMPORARY;
        queryId_ = query.QUERY_ID;
    }
    openedWith_ = store_.Viewable();
    store_.LoadParameterList();
    BuildControls();
    FillLists();
}

void CDovaneViewParamDlg::BuildControls()
{
    available_->setObjectName("available");
    viewable_->setObjectName("viewable");
    LayOutTwoListDialog(this, tr("&Available"), available_, tr("&Viewable"), viewable_,
                        {add_, remove_, addAll_, removeAll_});

    connect(add_, &QPushButton::clicked, this, &CDovaneViewParamDlg::OnAdd);
    connect(remove_, &QPushButton::clicked, this, &CDovaneViewParamDlg::OnRemove);
    connect(addAll_, &QPushButton::clicked, this, &CDovaneViewParamDlg::OnAddAll);
    connect(removeAll_, &QPushButton::clicked, this, &CDovaneViewParamDlg::OnRemoveAll);
    // Double clicks go through OnAdd and OnRemove, so the same row and enabled checks apply.
    connect(available_, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    connect(viewable_, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
}

void CDovaneViewParamDlg::FillLists()
{
    const CParamArray& parameters = store_.Parameters();
    // A property id with no matching parameter shows as an empty name.
    const auto nameOf = [&](int32_t propertyId) {
        const tagPARAM* parameter = FindParameter(parameters, propertyId);
        return parameter ? QString::fromStdString(parameter->PROPERTY_NAME) : QString();
    };
    std::vector<int32_t> shown;
    // Records marked removed still sit in the store but get no row.
    for (const tagVIEWABLE& record : store_.Viewable()) {
        if (IsRemoved(record.state))
            continue;
        auto* row = new QListWidgetItem(nameOf(record.PROPERTY_ID), viewable_);
        row->setData(kPropertyRole, record.PROPERTY_ID);
        shown.push_back(record.PROPERTY_ID);
    }
    const bool noneShown = shown.empty();
    for (const tagPARAM& parameter : parameters) {
        if (std::find(shown.begin(), shown.end(), parameter.PROPERTY_ID) != shown.end())
            continue;
        auto* row =
            new QListWidgetItem(QString::fromStdString(parameter.PROPERTY_NAME), available_);
        row->setData(kPropertyRole, parameter.PROPERTY_ID);
    }
    // A stored query without columns shows them all.
    if (noneShown && !temporary_) {
        // Each move appends a RecordNew record, so a stored query with no columns ends with all
        // parameters viewable.
        while (available_->count() > 0)
            MoveToViewable(0);
    }
    available_->setCurrentRow(available_->count() > 0 ? 0 : -1);
    viewable_->setCurrentRow(viewable_->count() > 0 ? 0 : -1);
    add_->setEnabled(available_->count() > 0);
    addAll_->setEnabled(available_->count() > 0);
    // A stored query needs two rows before Remove is enabled; with one row, 1 > 1 is false.
    remove_->setEnabled(viewable_->count() > (temporary_ ? 0 : 1));
    removeAll_->setEnabled(temporary_ && viewable_->count() > 0);
}

void CDovaneViewParamDlg::MoveToViewable(int row)
{
    // takeItem detaches the item without deleting it; the unique_ptr owns it until addItem takes
    // it.
    std::unique_ptr<QListWidgetItem> item(available_->takeItem(row));
    // queryId_ is clamped so that no negative id is written into the new record.
    store_.Viewable().push_back(
        {0, item->data(kPropertyRole).toInt(), std::max(0, queryId_), RecordNew});
    viewable_->addItem(item.release());
}

void CDovaneViewParamDlg::MoveToAvailable(int row)
{
    std::unique_ptr<QListWidgetItem> item(viewable_->takeItem(row));
    const int32_t propertyId = item->data(kPropertyRole).toInt();
    auto& records = store_.Viewable();
    // Only the first record with this id that is not marked removed is passed to DeleteViewable.
    for (size_t index = 0; index < records.size(); ++index) {
        if (records[index].PROPERTY_ID == propertyId && !IsRemoved(records[index].state)) {
            store_.DeleteViewable(int(index));
            break;
        }
    }
    available_->addItem(item.release());
}

void CDovaneViewParamDlg::SetRemovalAfterAdding()
{
    remove_->setEnabled(viewable_->count() > 1);
    // After an add there is at least one viewable row, so a temporary query always has something
    // for Remove All.
    removeAll_->setEnabled(temporary_);
}

void CDovaneViewParamDlg::SetRemovalAfterRemoving()
{
    add_->setEnabled(true);
    addAll_->setEnabled(true);
    // A stored query keeps its last column; a temporary one may lose all.
    const bool canRemove = viewable_->count() > (temporary_ ? 0 : 1);
    remove_->setEnabled(canRemove);
    removeAll_->setEnabled(temporary_ && viewable_->count() > 0);
}

void CDovaneViewParamDlg::OnAdd()
{
    const int row = available_->currentRow();
    // The enabled check matters for double clicks, which do not look at the button.
    if (row < 0 || !add_->isEnabled())
        return;
    MoveToViewable(row);
    // The moved row was appended, so the last row is the one just added.
    viewable_->setCurrentRow(viewable_->count() - 1);
    SelectNear(available_, row);
    if (available_->count() == 0) {
        add_->setEnabled(false);
        addAll_->setEnabled(false);
    }
    SetRemovalAfterAdding();
}

void CDovaneViewParamDlg::OnAddAll()
{
    while (available_->count() > 0)
        MoveToViewable(0);
    viewable_->setCurrentRow(0);
    add_->setEnabled(false);
    addAll_->setEnabled(false);
    SetRemovalAfterAdding();
}

void CDovaneViewParamDlg::OnRemove()
{
    const int row = viewable_->currentRow();
    if (row < 0 || !remove_->isEnabled())
        return;
    MoveToAvailable(row);
    // MoveToAvailable appends, so the row just removed is selected.
    available_->setCurrentRow(available_->count() - 1);
    SelectNear(viewable_, row);
    SetRemovalAfterRemoving();
}

void CDovaneViewParamDlg::OnRemoveAll()
{
    // OnRemoveAll is public, so the check also holds for direct calls with the button disabled.
    if (!temporary_)
        return;
    while (viewable_->count() > 0)
        MoveToAvailable(0);
    available_->setCurrentRow(0);
    remove_->setEnabled(false);
    removeAll_->setEnabled(false);
    add_->setEnabled(true);
    addAll_->setEnabled(true);
}

// Cancel: the columns as they were when the dialog opened.
void CDovaneViewParamDlg::reject()
{
    // Only reject is overridden, so OK keeps every change made through Viewable().
    store_.Viewable() = openedWith_;
    QDialog::reject();
}

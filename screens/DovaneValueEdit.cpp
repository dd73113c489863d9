// The Values screen: one Alphanumeric parameter's values at a time, edited in the values store's
// list and written by Save or when the screen (or the parameter) is left.
#include "screens/DovaneValueEdit.h"

#include "platform/MessageBox.h"
#include "screens/CommandIds.h"
#include "store/ParamStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
ScreenInfo ValueScreenInfo()
{
    return {IDR_VALUES,
            QStringLiteral(" - [Values]"),
            "::/values_screen.htm",
            ScreenToolBar::None,
            ID_VALUES_SAVE,
            ID_VALUES_CLOSE};
}

const char kDeleteQuestion[] = "Delete selected value?";
const char kValueInUse[] = "Selected value cannot be deleted, \nbecause it is assigned to items.";
const char kDuplicate[] = "Duplicate value.\nEach value for selected parameter should  be unique.";
const char kEmptyOnSave[] = "Cannot use empty value name !";
const char kEmptyOnLeave[] = "Cannot save empty value name !";
const char kSaveQuestion[] = "Values changed\nSave changes?";
// Typed value text longer than this is cut to this many characters in OnValueEdited.
constexpr int kValueLimit = 49;

}  // namespace

CDovaneValueEdit::CDovaneValueEdit(CParamStore& store, QWidget* parent)
    : CDovaneEdit(ValueScreenInfo(), tr("<< Pa&rameters"), ID_PARAMETERS, tr("Ite&ms >>"), ID_ITEMS,
                  parent),
      store_(store), params_(new QComboBox(this)), values_(new QListWidget(this)),
      text_(new QLineEdit(this)),
      alphabetic_(new QCheckBox(tr("&Save values in alphabetic order"), this)),
      add_(new QPushButton(tr("&Add"), this)), delete_(new QPushButton(tr("&Delete"), this))
{
    BuildControls();
    // The value controls stay off until Reload fills the parameter combo.
    EnableValueControls(false);
}

void CDovaneValueEdit::BuildControls()
{
    params_->setObjectName("paramCombo");
    values_->setObjectName("valueList");
    text_->setObjectName("valueText");
    auto* top = new QFormLayout;
    top->addRow(tr("&Parameter:"), params_);
    top->addRow(tr("Val&ue:"), text_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(values_, 1);
    middle->addLayout(buttons);
    ContentLayout()->addLayout(top);
    ContentLayout()->addLayout(middle, 1);
    ContentLayout()->addWidget(alphabetic_);
    setTabOrder(params_, text_);
    setTabOrder(text_, values_);
    setTabOrder(values_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, alphabetic_);

    connect(params_, &QComboBox::activated, this, &CDovaneValueEdit::OnParamChosen);
    connect(values_, &QListWidget::currentRowChanged, this, &CDovaneValueEdit::OnValueSelected);
    connect(text_, &QLineEdit::textEdited, this, &CDovaneValueEdit::OnValueEdited);
    connect(add_, &QPushButton::clicked, this, &CDovaneValueEdit::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CDovaneValueEdit::OnDelete);
    connect(alphabetic_, &QCheckBox::clicked, this, &CDovaneValueEdit::OnAlphabeticClicked);
}

int CDovaneValueEdit::SelectedParamIndex() const
{
    // Each combo item's data is the parameter's index in the store's list, not its position in the
    // combo.
    return params_->currentIndex() < 0 ? -1 : params_->currentData().toInt();
}

int32_t CDovaneValueEdit::SelectedParamId() const
{
    // A missing record gives id 0.
    const tagPARAM* record = store_.ParamAt(SelectedParamIndex());
    return record ? record->PROPERTY_ID : 0;
}

void CDovaneValueEdit::EnableValueControls(bool enable)
{
    text_->setEnabled(enable);
    delete_->setEnabled(enable);
    values_->setEnabled(enable);
    // The combo, Add and the alphabetic check follow whether any parameter is listed, not
    // `enable`, so Add works on a parameter that has no values yet.
    alphabetic_->setEnabled(params_->count() > 0);
    add_->setEnabled(params_->count() > 0);
    params_->setEnabled(params_->count() > 0);
    if (!enable)
        text_->clear();
}

// Loads the selected parameter's values from the dataset into the list, in the store's order.
void CDovaneValueEdit::LoadValues()
{
    // loading_ keeps OnValueSelected from reacting to the row changes that clearing and filling
    // the list emit.
    loading_ = true;
    values_->clear();
    const tagPARAM* param = store_.ParamAt(SelectedParamIndex());
    alphabetic_->setChecked(param && param->ALPHABETIC_ORDER);
    if (param)
        store_.LoadValues(param->PROPERTY_ID);
    const CValueArray& list = store_.Values();
    // Removed entries are skipped, so a list row and its store index can differ: with store
    // entries 0 "A", 1 removed, 2 "C", rows 0 and 1 carry indices 0 and 2.
    for (size_t index = 0; index < list.size(); ++index) {
        if (IsRemoved(list[index].state))
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(list[index].VALUE_ANUM));
        item->setData(Qt::UserRole, int(index));
        values_->addItem(item);
    }
    // OnParamChosen compares against this to see a real change and to put the combo back on
    // refusal.
    shownParam_ = params_->currentIndex();
    loading_ = false;
    EnableValueControls(values_->count() > 0);
}

void CDovaneValueEdit::SelectValue(int row)
{
    // A row past the end means the last row; with an empty list this is -1, no row is current and
    // the text field is cleared.
    if (row >= values_->count())
        row = values_->count() - 1;
    loading_ = true;
    values_->setCurrentRow(row);
    loading_ = false;
    // Called directly because loading_ silenced the list's signal, and setCurrentRow emits nothing
    // when the row does not change.
    OnValueSelected(row);
}

void CDovaneValueEdit::OnValueSelected(int row)
{
    if (loading_)
        return;
    const QListWidgetItem* item = values_->item(row);
    text_->setText(item ? item->text() : QString());
    if (item)
        text_->setFocus();
}

void CDovaneValueEdit::OnParamChosen(int index)
{
    if (index == shownParam_)
        return;
    // The choice is kept aside because the combo is set back to the shown parameter before asking
    // to leave it.
    const int chosen = index;
    // Leaving the shown parameter's values; a refusal shows that parameter again.
    params_->setCurrentIndex(shownParam_);
    // CanLeave may ask, save or refuse; on refusal the combo stays on the parameter still shown.
    if (!CanLeave(true))
        return;
    params_->setCurrentIndex(chosen);
    LoadValues();
    SelectValue(0);
}

std::string CDovaneValueEdit::CandidateName() const
{
    // Tries "New Value", "New Value1", "New Value2" and so on, ignoring letter case: with rows
    // "new value" and "New Value1" the result is "New Value2".
    for (int suffix = 0;; ++suffix) {
        const QString candidate =
            suffix == 0 ? QStringLiteral("New Value") : QStringLiteral("New Value%1").arg(suffix);
        bool taken = false;
        for (int row = 0; row < values_->count() && !taken; ++row)
            taken = values_->item(row)->text().compare(candidate, Qt::CaseInsensitive) == 0;
        if (!taken)
            return candidate.toStdString();
    }
}

void CDovaneValueEdit::OnAdd()
{
    if (SelectedParamIndex() < 0)
        return;
    const std::string name = CandidateName();
    store_.AddValue(SelectedParamId(), name);
    auto* item = new QListWidgetItem(QString::fromStdString(name));
    // The new value is taken to be the last entry of the store's list.
    item->setData(Qt::UserRole, int(store_.Values().size()) - 1);
    values_->addItem(item);
    EnableValueControls(true);
    SelectValue(values_->count() - 1);
    text_->setFocus();
    // Selecting the default name lets the user's typing replace it.
    text_->selectAll();
    SetModified(true);
}

void CDovaneValueEdit::OnValueEdited(const QString& typed)
{
    const int row = values_->currentRow();
    QListWidgetItem* item = values_->item(row);
    if (!item)
        return;
    QString text = typed;
    // Example: a pasted 52-character name keeps its first 49 characters, and the field is set back
    // to them.
    if (text.size() > kValueLimit) {
        text = text.left(kValueLimit);
        text_->setText(text);
    }
    // The store's value is renamed at each keystroke, so Save and CanLeave see the text as typed.
    store_.RenameValue(SelectedParamId(), item->data(Qt::UserRole).toInt(), text.toStdString());
    item->setText(text);
    SetModified(true);
}

void CDovaneValueEdit::OnDelete()
{
    const int row = values_->currentRow();
    const QListWidgetItem* item = values_->item(row);
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    const tagVALUE& value = store_.Values()[size_t(index)];
    // Only values already written (VALUE_ID above 0) are checked for use by items; a value added
    // since the last save is not.
    if (value.VALUE_ID > 0 && !store_.IsValueUnused(value.VALUE_ID)) {
        MessageBox(kValueInUse, {}, MB_OK, this);
        return;
    }
    // Only Yes deletes; No and Cancel both keep the value.
    if (MessageBox(kDeleteQuestion, {}, MB_YESNOCANCEL | MB_ICONQUESTION, this) != IDYES)
        return;
    store_.DeleteValue(index);
    // The list is rebuilt from the store without reloading from the dataset, so the other unsaved
    // edits stay and the stored indices match the store again.
    loading_ = true;
    values_->clear();
    const CValueArray& list = store_.Values();
    for (size_t other = 0; other < list.size(); ++other) {
        if (IsRemoved(list[other].state))
            continue;
        auto* entry = new QListWidgetItem(QString::fromStdString(list[other].VALUE_ANUM));
        entry->setData(Qt::UserRole, int(other));
        values_->addItem(entry);
    }
    loading_ = false;
    EnableValueControls(values_->count() > 0);
    // The same row stays selected; when the last row was deleted, SelectValue moves to the new
    // last one.
    if (values_->count() > 0)
        SelectValue(row);
    SetModified(true);
}

void CDovaneValueEdit::OnAlphabeticClicked(bool checked)
{
    // Only a change the store reports marks the screen modified; paramsChanged_ makes Save write
    // the parameters too.
    if (store_.SetParamAlphabetic(SelectedParamIndex(), checked)) {
        SetModified(true);
        paramsChanged_ = true;
    }
}

bool CDovaneValueEdit::ValueNamesUnique()
{
    for (int row = 0; row < values_->count(); ++row) {
        const int index = values_->item(row)->data(Qt::UserRole).toInt();
        // Empty names are left to the empty-name checks in Save and CanLeave.
        if (values_->item(row)->text().isEmpty())
            continue;
        if (!store_.IsValueNameUnique(index)) {
            MessageBox(kDuplicate, values_->item(row)->text().toStdString(), MB_OK, this);
            text_->setFocus();
            return false;
        }
    }
    return true;
}

void CDovaneValueEdit::Save()
{
    if (!IsModified())
        return;
    if (paramsChanged_) {
        const Outcome saved = store_.SaveParams();
        ShowMessages(saved.Messages(), this);
        // A failed parameter write leaves the flag set, so the next Save tries again.
        paramsChanged_ = !saved;
    }
    if (!ValueNamesUnique())
        return;
    // The text field shows the current value, so an empty field with values listed means an
    // unnamed value; with no values left, as after deleting them all, the list is written.
    if (!text_->text().isEmpty() || values_->count() == 0) {
        const int row = values_->currentRow();
        const Outcome saved = store_.SaveValues();
        ShowMessages(saved.Messages(), this);
        if (!saved)
            return;
        // Reloading after the write makes the list and its indices match the dataset; currentRow
        // may be -1, hence the max.
        LoadValues();
        SelectValue(std::max(row, 0));
        SetModified(false);
    } else {
        // The empty value keeps its place, so that the user can name it.
        MessageBox(kEmptyOnSave, {}, MB_OK, this);
        text_->setFocus();
    }
}

bool CDovaneValueEdit::CanLeave(bool prompt)
{
    // Duplicate names block leaving even when nothing is marked modified.
    if (!ValueNamesUnique())
        return false;
    if (!IsModified())
        return true;
    if (text_->text().isEmpty() && values_->count() > 0) {
        MessageBox(kEmptyOnLeave, {}, MB_OK, this);
        text_->setFocus();
        return false;
    }
    const int answer = AskSaveChanges(prompt, kSaveQuestion);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        Save();
        // A failed write keeps the user here with the changes.
        if (IsModified())
            return false;
    }
    // Reached on No as well: the flags are cleared without writing anything.
    paramsChanged_ = false;
    SetModified(false);
    return true;
}

void CDovaneValueEdit::Reload()
{
    loading_ = true;
    params_->clear();
    loading_ = false;
    store_.LoadParams();
    const CParamArray& params = store_.Params();
    // Only Alphanumeric parameters not removed are listed, by SORT_ORDER; comparing pairs breaks
    // ties by record index, so (2,0), (1,3), (1,1) sort to (1,1), (1,3), (2,0).
    std::vector<std::pair<int32_t, int>> alphanumeric;
    for (size_t index = 0; index < params.size(); ++index) {
        if (!IsRemoved(params[index].state) && params[index].TYPE_ID == TYPE_ALPHANUMERIC)
            alphanumeric.push_back({params[index].SORT_ORDER, int(index)});
    }
    std::stable_sort(alphanumeric.begin(), alphanumeric.end());
    for (const auto& [position, index] : alphanumeric)
        params_->addItem(QString::fromStdString(params[size_t(index)].PROPERTY_NAME), index);
    // No parameter counts as shown until LoadValues records the one selected.
    shownParam_ = -1;
    if (params_->count() == 0) {
        values_->clear();
        EnableValueControls(false);
    } else {
        params_->setCurrentIndex(0);
        LoadValues();
        SelectValue(0);
    }
    paramsChanged_ = false;
    SetModified(false);
}

void CDovaneValueEdit::ClearScreen()
{
    // Everything is dropped without asking or writing, as a dataset is being opened.
    SetModified(false);
    paramsChanged_ = false;
    values_->clear();
    text_->clear();
    params_->clear();
    shownParam_ = -1;
    alphabetic_->setChecked(false);
    EnableValueControls(false);
}

// The Query editor: picks the store's current query, edits its conditions, shown columns and
// sort order in the store's lists, and writes them on Save or when the screen is left.
#include "screens/DovaneQueryEdit.h"

#include "platform/MessageBox.h"
#include "query/QueryStore.h"
#include "screens/CommandIds.h"
#include "screens/DovaneDateDialog.h"
#include "screens/DovaneMultiplyValues.h"
#include "screens/DovaneNumberDialog.h"
#include "screens/DovaneQueryList.h"
#include "screens/DovaneViewParamDlg.h"
#include "widgets/DovaneValueComboBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Describes this screen to the frame: its menu resource, title suffix, help topic, toolbar, save
// command and close command. It is built fresh for the base-class constructor.
ScreenInfo QueryScreenInfo()
{
    return {IDR_QUERY,
            QStringLiteral(" - [Query]"),
            "::/query_screen.htm",
            ScreenToolBar::Query,
            ID_QUERY_SAVE,
            ID_QUERY_CLOSE};
}

// The placeholder name given by OnNewQuery. The name text is selected afterwards, so the user's
// first keystrokes replace it.
const char kNewQueryName[] = "NEW QUERY";
const char kDeleteQuestion[] = "Delete current query?";
const char kSaveQuestion[] = "Query changed\nSave changes?";
const char kEmptyName[] = "Empty query name";
const char kDiscardPermutations[] =
    "Current query contains saved permutations.\nPress OK to discard them or Cancel to return.";

// Every cell of a grid row carries all three roles, so the row's store index, parameter and type
// can be read from any column. Sort rows carry only kPropertyRole.
constexpr int kStoreIndexRole = Qt::UserRole;    // grid row: condition index in the store
constexpr int kPropertyRole = Qt::UserRole + 1;  // grid and sort rows: the parameter
constexpr int kTypeRole = Qt::UserRole + 2;      // grid row: the parameter's type

// A COLORREF keeps red in its low byte, green in the next and blue in the third; the top byte is
// ignored. For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, that is QColor(0,
// 128, 255).
QColor ToQColor(COLORREF colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

}  // namespace

// Every widget and both models are created with this screen as parent, so Qt deletes them with it.
// The grid model's three columns match the three header labels set in BuildControls.
CDovaneQueryEdit::CDovaneQueryEdit(CQuerySession& session, QWidget* parent)
    : CDovaneEdit(QueryScreenInfo(), tr("<< Ite&ms"), ID_ITEMS, tr("Vi&ew >>"), 0, parent),
      database_(session.Database()), store_(session.Queries()), queries_(new QComboBox(this)),
      grid_(new CDovaneQueryList(this)), gridModel_(new QStandardItemModel(0, 3, this)),
      sort_(new CTitleTipListCtrl(this)), sortModel_(new QStandardItemModel(0, 1, this)),
      new_(new QPushButton(tr("&New"), this)), delete_(new QPushButton(tr("&Delete"), this)),
      save_(new QPushButton(tr("&Save"), this)),
      viewable_(new QPushButton(tr("Choose parameters to &view..."), this)),
      up_(new QPushButton(tr("&Up"), this)), down_(new QPushButton(tr("Do&wn"), this)),
      details_(new QPushButton(tr("Show det&ails"), this))
{
    // Controls must exist before the commands and the enabling below can touch them.
    BuildControls();
    AddQueryCommands();
    // The screen starts inert until Reload finds a query. New is switched off separately because
    // EnableQueryControls does not include it.
    EnableQueryControls(false);
    new_->setEnabled(false);
}

// New, delete and run are always available: each checks for itself whether there is a query to
// act on.
void CDovaneQueryEdit::AddQueryCommands()
{
    // Each handler takes focus from the controls before acting. Save as is the only command here
    // that does not.
    AddCommand(ID_QUERY_NEW, [this] {
        TakeFocusFromControls();
        OnNewQuery();
    });
    for (int command : {ID_QUERY_DELETE, ID_QUERY_DELETE_CURRENT})
        AddCommand(command, [this] {
            TakeFocusFromControls();
            OnDeleteQuery();
        });
    AddCommand(ID_QUERY_RUN, [this] {
        TakeFocusFromControls();
        OnNext();
    });
    AddCommand(ID_QUERY_SAVE_AS, [this] { OnSaveQueryAs(); });
}

// The frame's save command goes through OnSaveQuery, so it also makes a temporary query permanent,
// not just writes the lists.
void CDovaneQueryEdit::OnSaveCommand()
{
    TakeFocusFromControls();
    OnSaveQuery();
}

// False when the store has no query at the current index. A temporary query can be saved even when
// nothing changed, so that it can be kept.
bool CDovaneQueryEdit::CanSave() const
{
    tagQUERY query;
    return store_.GetQuery(store_.CurrentIndex(), query) && (IsModified() || query.IS_TEMPORARY);
}

// Save as follows the Save button, which EnableQueryControls sets before calling this, and is
// never offered for a temporary query.
void CDovaneQueryEdit::UpdateQueryCommands()
{
    UpdateSaveCommand();
    EnableCommand(ID_QUERY_SAVE_AS, save_->isEnabled() && !IsCurrentTemporary());
}

void CDovaneQueryEdit::BuildControls()
{
    queries_->setObjectName("queryCombo");
    // The combo's line edit is where the query is renamed. NoInsert stops Enter from adding an
    // item, so the items come only from FillQueryCombo.
    queries_->setEditable(true);
    queries_->setInsertPolicy(QComboBox::NoInsert);
    grid_->setObjectName("conditionGrid");
    sort_->setObjectName("sortList");

    gridModel_->setHorizontalHeaderLabels({tr("Parameter"), tr("Value"), tr("Formula")});
    grid_->setModel(gridModel_);
    grid_->setAccessibleName(tr("Conditions"));
    // The Value column takes the spare width; the other two columns keep fixed widths.
    grid_->horizontalHeader()->setSectionResizeMode(CDovaneQueryList::ColValue,
                                                    QHeaderView::Stretch);
    grid_->setColumnWidth(CDovaneQueryList::ColParameter, 160);
    grid_->setColumnWidth(CDovaneQueryList::ColFormula, 110);
    sortModel_->setHorizontalHeaderLabels({tr("Sort Order")});
    sort_->setModel(sortModel_);
    sort_->setAccessibleName(tr("Sort Order"));
    sort_->horizontalHeader()->setStretchLastSection(true);

    auto* name = new QLabel(tr("Quer&y:"), this);
    name->setBuddy(queries_);
    auto* top = new QHBoxLayout;
    top->addWidget(name);
    top->addWidget(queries_, 1);
    top->addWidget(new_);
    top->addWidget(delete_);
    top->addWidget(save_);

    auto* sortButtons = new QHBoxLayout;
    sortButtons->addWidget(up_);
    sortButtons->addWidget(down_);
    auto* side = new QVBoxLayout;
    side->addWidget(sort_, 1);
    side->addLayout(sortButtons);
    side->addWidget(viewable_);
    side->addWidget(details_);

    auto* middle = new QHBoxLayout;
    middle->addWidget(grid_, 3);
    middle->addLayout(side, 1);
    ContentLayout()->addLayout(top);
    ContentLayout()->addLayout(middle, 1);

    setTabOrder(queries_, new_);
    setTabOrder(new_, delete_);
    setTabOrder(delete_, save_);
    setTabOrder(save_, grid_);
    setTabOrder(grid_, sort_);
    setTabOrder(sort_, up_);
    setTabOrder(up_, down_);
    setTabOrder(down_, viewable_);
    setTabOrder(viewable_, details_);

    // activated fires only on a user choice and textEdited only on typing, so programmatic changes
    // such as setEditText do not reach the handlers.
    connect(queries_, &QComboBox::activated, this, &CDovaneQueryEdit::OnQueryChosen);
    connect(queries_->lineEdit(), &QLineEdit::textEdited, this, &CDovaneQueryEdit::OnNameEdited);
    connect(new_, &QPushButton::clicked, this, &CDovaneQueryEdit::OnNewQuery);
    connect(delete_, &QPushButton::clicked, this, &CDovaneQueryEdit::OnDeleteQuery);
    // The Save button pops up a menu at its top-right corner. The unique_ptr deletes the menu once
    // exec returns.
    connect(save_, &QPushButton::clicked, this, [this] {
        std::unique_ptr<QMenu> menu(MakeSaveMenu());
        menu->exec(save_->mapToGlobal(save_->rect().topRight()));
    });
    connect(viewable_, &QPushButton::clicked, this, &CDovaneQueryEdit::OnChooseViewable);
    connect(up_, &QPushButton::clicked, this, &CDovaneQueryEdit::OnSortUp);
    connect(down_, &QPushButton::clicked, this, &CDovaneQueryEdit::OnSortDown);
    connect(details_, &QPushButton::clicked, this, &CDovaneQueryEdit::OnToggleDetails);
    connect(grid_, &CDovaneQueryList::ValueEditRequested, this,
            &CDovaneQueryEdit::EditConditionValue);
    connect(grid_, &CDovaneQueryList::FormulaEditRequested, this, &CDovaneQueryEdit::EditFormula);
    // This must follow setModel, because setting the model replaces the view's selection model.
    connect(sort_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { UpdateSortButtons(); });
}

// The caller owns the returned menu. Save as is disabled for a temporary query, matching
// ID_QUERY_SAVE_AS.
QMenu* CDovaneQueryEdit::MakeSaveMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(tr("Save"), this, [this] { OnSaveQuery(); });
    QAction* saveAs = menu->addAction(tr("Save as..."), this, [this] { OnSaveQueryAs(); });
    saveAs->setEnabled(!IsCurrentTemporary());
    return menu;
}

// ---- Filling the screen from the store ------------------------------------------------------------

int32_t CDovaneQueryEdit::CurrentQueryId() const { return store_.QueryIdAt(store_.CurrentIndex()); }

bool CDovaneQueryEdit::IsCurrentTemporary() const
{
    tagQUERY query;
    return store_.GetQuery(store_.CurrentIndex(), query) && query.IS_TEMPORARY;
}

// Called with true, UpdateSortButtons then disables Up or Down at the ends of the list. The
// save-related commands are refreshed in both cases.
void CDovaneQueryEdit::EnableQueryControls(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             queries_, grid_, sort_, up_, down_, delete_, viewable_, NextButton(), details_, save_})
        control->setEnabled(enable);
    if (enable)
        UpdateSortButtons();
    UpdateQueryCommands();
}

// Each item's data is the query's index in the store's full list, removed entries included, so
// combo rows and store indices can differ. With three queries and the second removed, rows 0 and 1
// hold data 0 and 2.
void CDovaneQueryEdit::FillQueryCombo()
{
    filling_ = true;
    queries_->clear();
    const auto& list = store_.Queries();
    for (size_t index = 0; index < list.size(); ++index) {
        if (!IsRemoved(list[index].state))
            queries_->addItem(QString::fromStdString(list[index].QUERY_NAME), int(index));
    }
    filling_ = false;
}

// findData returns -1 when the current index is not listed, which clears the combo's selection.
// The edit text is then taken from the store's current name, so an edited name still shows.
void CDovaneQueryEdit::SelectCurrentQuery()
{
    filling_ = true;
    const int row = queries_->findData(store_.CurrentIndex());
    queries_->setCurrentIndex(row);
    queries_->setEditText(QString::fromStdString(store_.CurrentName()));
    filling_ = false;
}

// The current query's lists from the dataset; a query not saved yet keeps those in memory.
void CDovaneQueryEdit::LoadCurrentQuery()
{
    // A query not saved yet has no positive identifier, so nothing is read for it.
    const int32_t queryId = CurrentQueryId();
    if (queryId <= 0)
        return;
    store_.LoadConditions(queryId);
    store_.LoadSortOrder(queryId);
    store_.LoadViewable(queryId);
    store_.LoadFooters(queryId);
}

// The formula editor refers to a grid row, so it is closed before the rows are rebuilt. Parameters
// and formulas are reloaded first because the grid looks up names and formula text in them.
void CDovaneQueryEdit::FillScreen()
{
    CloseFormulaEditor();
    store_.LoadParameterList();
    store_.LoadFormulas();
    SelectCurrentQuery();
    FillSortList();
    FillConditionGrid();
    // Keeps the remembered row inside the grid. With rememberedRow_ 5 and three rows it gives 2.
    // With no rows the bound is max(0, -1) = 0 and no row is made current.
    const int row = std::clamp(rememberedRow_, 0, std::max(0, gridModel_->rowCount() - 1));
    if (gridModel_->rowCount() > 0)
        grid_->setCurrentIndex(gridModel_->index(row, CDovaneQueryList::ColValue));
    UpdateQueryCommands();
}

// Returns the formula of the first live footer for the parameter whose formula identifier is
// found. A footer whose formula is missing is skipped and the search goes on; the result is empty
// when nothing matches.
QString CDovaneQueryEdit::FormulaText(int32_t propertyId) const
{
    for (const tagFOOTER& footer : store_.Footers()) {
        if (footer.PROPERTY_ID != propertyId || IsRemoved(footer.state))
            continue;
        for (const tagFORMULA& formula : store_.Formulas()) {
            if (formula.FORMULA_ID == footer.FORMULA_ID)
                return QString::fromStdString(formula.FORMULA);
        }
    }
    return {};
}

void CDovaneQueryEdit::FillConditionGrid()
{
    gridModel_->removeRows(0, gridModel_->rowCount());
    tagQUERY query;
    // Without a current query no colours are applied. Flag bit 1 selects the text colour and bit 2
    // the background colour.
    const bool coloured = store_.GetQuery(store_.CurrentIndex(), query);
    const CConditionArray& conditions = store_.Conditions();
    for (size_t index = 0; index < conditions.size(); ++index) {
        const tagCONDITION& condition = conditions[index];
        // Removed conditions get no row, but `index` still counts them, so kStoreIndexRole stays a
        // valid index into the store's list.
        if (IsRemoved(condition.state))
            continue;
        const tagPARAM* parameter = FindParameter(store_.Parameters(), condition.PROPERTY_ID);
        // An unknown parameter gives an empty name and type 0, which EditConditionValue ignores
        // and EditFormula refuses.
        const int type = parameter ? parameter->TYPE_ID : 0;
        QList<QStandardItem*> cells{
            new QStandardItem(parameter ? QString::fromStdString(parameter->PROPERTY_NAME)
                                        : QString()),
            new QStandardItem(),
            new QStandardItem(type == TYPE_NUMERIC ? FormulaText(condition.PROPERTY_ID)
                                                   : QString())};
        ShowConditionText(cells[CDovaneQueryList::ColValue], int(index));
        for (QStandardItem* cell : cells) {
            cell->setEditable(false);
            cell->setData(int(index), kStoreIndexRole);
            cell->setData(condition.PROPERTY_ID, kPropertyRole);
            cell->setData(type, kTypeRole);
            if (coloured && (query.colourFlags & 1u))
                cell->setForeground(ToQColor(query.textColour));
            if (coloured && (query.colourFlags & 2u))
                cell->setBackground(ToQColor(query.backgroundColour));
        }
        gridModel_->appendRow(cells);
    }
}

// Rows follow the store's key order, which WriteSortOrder keeps sorted by rank. The first row is
// made current so Up and Down have a row to act on.
void CDovaneQueryEdit::FillSortList()
{
    sortModel_->removeRows(0, sortModel_->rowCount());
    for (const tagSORTORDER& key : store_.SortKeys()) {
        if (IsRemoved(key.state))
            continue;
        const tagPARAM* parameter = FindParameter(store_.Parameters(), key.PROPERTY_ID);
        auto* row = new QStandardItem(parameter ? QString::fromStdString(parameter->PROPERTY_NAME)
                                                : QString());
        row->setEditable(false);
        row->setData(key.PROPERTY_ID, kPropertyRole);
        sortModel_->appendRow(row);
    }
    if (sortModel_->rowCount() > 0)
        sort_->setCurrentIndex(sortModel_->index(0, 0));
    UpdateSortButtons();
}

// With three rows, row 0 enables only Down, row 2 enables only Up and row 1 enables both. A single
// row or no current row enables neither.
void CDovaneQueryEdit::UpdateSortButtons()
{
    const int row = sort_->currentIndex().row();
    const bool live = sort_->isEnabled() && row >= 0;
    up_->setEnabled(live && row > 0);
    down_->setEnabled(live && row < sortModel_->rowCount() - 1);
}

void CDovaneQueryEdit::Reload()
{
    // The query list is read again from the dataset before the combo is rebuilt. Any messages from
    // the read are shown.
    ShowMessages(store_.LoadQueries().Messages(), this);
    FillQueryCombo();
    // With no listed queries the screen is emptied. New is offered only when the parameter list is
    // not empty.
    if (queries_->count() == 0) {
        store_.SetCurrentIndex(-1);
        gridModel_->removeRows(0, gridModel_->rowCount());
        sortModel_->removeRows(0, sortModel_->rowCount());
        queries_->setEditText({});
        EnableQueryControls(false);
        store_.LoadParameterList();
        new_->setEnabled(!store_.Parameters().empty());
        return;
    }
    // An index that is negative or not listed, for example a removed query, falls back to the
    // first listed query.
    if (store_.CurrentIndex() < 0 || queries_->findData(store_.CurrentIndex()) < 0)
        store_.SetCurrentIndex(queries_->itemData(0).toInt());
    else
        store_.SetCurrentIndex(store_.CurrentIndex());  // the name as loaded
    // Order matters: the controls are enabled, the current query's lists are read, and only then
    // is the screen filled from them.
    new_->setEnabled(true);
    EnableQueryControls(true);
    LoadCurrentQuery();
    FillScreen();
}

void CDovaneQueryEdit::ClearScreen()
{
    CloseFormulaEditor();
    StopRowBlink();
    sortModel_->removeRows(0, sortModel_->rowCount());
    gridModel_->removeRows(0, gridModel_->rowCount());
    filling_ = true;
    queries_->clear();
    queries_->setEditText({});
    filling_ = false;
    SetModified(false);
    // Reload later checks whether index 0 is still listed and otherwise takes the first listed
    // query.
    store_.SetCurrentIndex(0);
    rememberedRow_ = 0;
    EnableQueryControls(false);
    new_->setEnabled(false);
}

void CDovaneQueryEdit::OnInitialUpdate()
{
    // Sets the button text to match the current detail state.
    details_->setText(detailed_ ? tr("Hide det&ails") : tr("Show det&ails"));
}

void CDovaneQueryEdit::OnActivateView(bool active)
{
    CDovaneEdit::OnActivateView(active);
    // Leaving the screen stops the blink so no frame stays drawn on the grid.
    if (!active)
        StopRowBlink();
}

// ---- Changing, adding and removing queries --------------------------------------------------------

void CDovaneQueryEdit::OnQueryChosen(int comboIndex)
{
    // Ignores changes made while the combo is being filled, and a combo index of -1.
    if (filling_ || comboIndex < 0)
        return;
    const int chosen = queries_->itemData(comboIndex).toInt();
    // Choosing the shown query again only restores its name in the edit field.
    if (chosen == store_.CurrentIndex()) {
        SelectCurrentQuery();
        return;
    }
    // An identifier of 0 or less marks a query not saved yet; for it the combo's stored index is
    // used below instead.
    const int32_t chosenId = store_.QueryIdAt(chosen);
    // Leaving the shown query; a refusal shows it again.
    SelectCurrentQuery();
    // CanLeave may save and reload or drop the changes. On refusal the shown query stays current.
    if (!CanLeave(true)) {
        SelectCurrentQuery();
        return;
    }
    // Dropped changes reload the list: find the chosen query again by its identifier.
    const int index = chosenId > 0 ? store_.IndexOfQuery(chosenId) : chosen;
    // If the chosen query is no longer found, the index is -1 and the current query does not
    // change.
    if (index >= 0)
        store_.SetCurrentIndex(index);
    rememberedRow_ = 0;
    FillQueryCombo();
    LoadCurrentQuery();
    FillScreen();
}

void CDovaneQueryEdit::OnNameEdited(const QString& text)
{
    // Every keystroke renames the current query in the store; nothing is written until a save.
    const int index = store_.CurrentIndex();
    if (filling_ || index < 0)
        return;
    store_.RenameQuery(index, text.toStdString());
    store_.SetCurrentIndex(index);
    const int row = queries_->findData(index);
    // The combo item is renamed in place, so the list shows the new name without being refilled.
    if (row >= 0)
        queries_->setItemText(row, text);
    SetModified(true);
}

void CDovaneQueryEdit::OnNewQuery()
{
    // The shown query's changes are settled first; a refusal leaves everything as it was.
    if (!CanLeave(true))
        return;
    // The new query exists only in memory, so the screen is marked changed and leaving it will
    // save or drop the query.
    SetModified(true);
    // The list is reread before AddQuery, so the new entry is appended to the list as it stands in
    // the dataset.
    ShowMessages(store_.LoadQueries().Messages(), this);
    const int index = store_.AddQuery(kNewQueryName);
    FillQueryCombo();
    EnableQueryControls(true);
    // The lists of the query shown before are not the new query's.
    store_.SortKeys().clear();
    store_.Footers().clear();
    // Order matters: every column is shown, default conditions are created, and then the sort keys
    // and footers are matched to the shown columns.
    store_.MakeAllViewable();
    store_.CreateDefaultConditions();
    // The sort keys and footers of the shown columns, as after choosing them.
    store_.SyncWithViewable();
    // The new query becomes current only after its lists are built, just before the screen is
    // filled from them.
    store_.SetCurrentIndex(index);
    rememberedRow_ = 0;
    FillScreen();
    queries_->setFocus();
    queries_->lineEdit()->selectAll();
}

void CDovaneQueryEdit::OnDeleteQuery()
{
    CloseFormulaEditor();
    if (store_.CurrentIndex() < 0)
        return;
    // The question comes before CanLeave, so No or Cancel leaves both the query and any changes
    // untouched.
    if (MessageBox(kDeleteQuestion, {}, MB_YESNOCANCEL | MB_ICONQUESTION, this) != IDYES)
        return;
    if (!CanLeave(true))
        return;
    store_.DeleteQuery(store_.CurrentIndex());
    // Only the query list is written: the condition lists in memory are the deleted query's,
    // and must not be saved under the query that takes its place.
    SetModified(true);
    // The screen is marked changed before the write, so a failed SaveQueries leaves the flag set.
    // Reload runs in either case.
    const Outcome saved = store_.SaveQueries();
    ShowMessages(saved.Messages(), this);
    if (saved)
        SetModified(false);
    Reload();
}

// Rereads the query list from the dataset and clears the changed flag. Reload then reads the
// current query's lists again, replacing what was in memory.
void CDovaneQueryEdit::DropUnsavedChanges()
{
    ShowMessages(store_.LoadQueries().Messages(), this);
    SetModified(false);
    Reload();
}

// ---- Saving -------------------------------------------------------------------------------------

void CDovaneQueryEdit::Save()
{
    // The grid row is remembered so FillScreen can reselect it after Reload. A missing current row
    // (-1) becomes 0.
    CloseFormulaEditor();
    rememberedRow_ = std::max(0, grid_->currentIndex().row());
    int32_t savedId = -1;
    // With a current query only that query is written; otherwise the whole query list is written.
    const Outcome saved =
        store_.CurrentIndex() >= 0 ? store_.SaveCurrentQuery(savedId) : store_.SaveQueries();
    ShowMessages(saved.Messages(), this);
    if (!saved)
        return;  // the user was told why; the changes stay in memory and `modified` stays set
    SetModified(false);
    Reload();
}

// Clearing the temporary mark and setting the changed flag makes Save write even an unchanged
// query.
void CDovaneQueryEdit::OnSaveQuery()
{
    const int index = store_.CurrentIndex();
    if (index < 0)
        return;
    store_.MakeQueryPermanent(index);
    SetModified(true);
    Save();
}

// The copy takes the name currently typed in the combo, so an empty name is refused before
// anything is copied.
void CDovaneQueryEdit::OnSaveQueryAs()
{
    const QString name = queries_->currentText();
    if (name.isEmpty()) {
        MessageBox(kEmptyName, {}, MB_OK, this);
        queries_->setFocus();
        return;
    }
    // If the copy fails, the function returns with nothing marked or written.
    if (!store_.CopyCurrentQuery(name.toStdString(), int32_t(store_.CountQueries(0))))
        return;
    SetModified(true);
    int32_t savedId = -1;
    const Outcome saved = store_.SaveCurrentQuery(savedId);
    ShowMessages(saved.Messages(), this);
    if (!saved)
        return;
    SetModified(false);
    ShowMessages(store_.LoadQueries().Messages(), this);
    // The copy is found again by its saved identifier, because the reread list can order it
    // differently. An index of -1 makes Reload fall back to the first listed query.
    store_.SetCurrentIndex(store_.IndexOfQuery(savedId));
    Reload();
}

// The prompt argument is ignored, as noted below. Returns true when there was nothing to settle,
// when the changes were saved or when they were dropped.
bool CDovaneQueryEdit::CanLeave(bool)
{
    CloseFormulaEditor();
    if (!IsModified())
        return true;
    // This screen follows the PromptOnSave option whatever the caller asks; a temporary query
    // is saved without a question.
    const bool ask = (Host() ? Host()->PromptOnSave() != 0 : true) && !IsCurrentTemporary();
    const int answer = AskSaveChanges(ask, kSaveQuestion);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        Save();
        if (IsModified())
            return false;  // a failed write keeps the user here with the changes
    } else {
        // No drops every unsaved change by reloading the dataset's lists.
        DropUnsavedChanges();
    }
    SetModified(false);
    return true;
}

// ---- Shown columns ---------------------------------------------------------------------------------

void CDovaneQueryEdit::OnChooseViewable()
{
    // Saved permutations are settled first, then the current changes, so the dialog works on the
    // lists as saved.
    if (store_.CurrentIndex() < 0 || !AskDiscardPermutations() || !CanLeave(true))
        return;
    CDovaneViewParamDlg dialog(store_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The column choice counts as a change. CanLeave then saves it or drops it; Cancel keeps it in
    // memory and stops here.
    SetModified(true);
    if (!CanLeave(true))
        return;
    // Conditions, sort keys and footers follow the shown columns; the result view measures its
    // columns anew.
    store_.SyncWithViewable();
    // The screen is marked changed again after the lists are synced, so a failed Save leaves the
    // flag set.
    SetModified(true);
    Save();
    // After the save the footers are reread and the stored column widths are deleted, which only a
    // saved query has.
    if (CurrentQueryId() > 0) {
        store_.LoadFooters(CurrentQueryId());
        ShowMessages(store_.DeleteColumnWidths(CurrentQueryId()).Messages(), this);
    }
    FillScreen();
}

// ---- Sort order -----------------------------------------------------------------------------------

bool CDovaneQueryEdit::AskDiscardPermutations()
{
    const int32_t queryId = CurrentQueryId();
    // A query not saved yet, or one with no saved permutations, needs no question.
    if (queryId <= 0 || !store_.HasSavedPermutations(queryId))
        return true;
    // Cancel returns false and the caller makes no change. OK deletes the permutations before the
    // change goes ahead.
    if (MessageBox(kDiscardPermutations, {}, MB_OKCANCEL | MB_ICONWARNING, this) != IDOK)
        return false;
    ShowMessages(store_.DeleteSavedPermutations(queryId).Messages(), this);
    return true;
}

void CDovaneQueryEdit::OnSortUp()
{
    const int row = sort_->currentIndex().row();
    // Nothing is done for the first row or when there is no current row. The permutation question
    // comes before any change.
    if (row <= 0 || !AskDiscardPermutations())
        return;
    // The result view measures its columns again in the new order.
    if (CurrentQueryId() > 0)
        ShowMessages(store_.DeleteColumnWidths(CurrentQueryId()).Messages(), this);
    // Moves the row up by one. For row 2, the item is taken out and inserted at 1, and the old row
    // 1 becomes row 2.
    sortModel_->insertRow(row - 1, sortModel_->takeRow(row));
    sort_->setCurrentIndex(sortModel_->index(row - 1, 0));
    // The new order is written to the store's key ranks before the buttons are updated for the
    // moved row.
    WriteSortOrder();
    UpdateSortButtons();
    sort_->setFocus();
}

void CDovaneQueryEdit::OnSortDown()
{
    const int row = sort_->currentIndex().row();
    // Nothing is done for the last row or when there is no current row.
    if (row < 0 || row >= sortModel_->rowCount() - 1 || !AskDiscardPermutations())
        return;
    sortModel_->insertRow(row + 1, sortModel_->takeRow(row));
    sort_->setCurrentIndex(sortModel_->index(row + 1, 0));
    WriteSortOrder();
    UpdateSortButtons();
    sort_->setFocus();
}

// The rows' order becomes the ranks of the store's sort keys; a changed rank marks the screen.
void CDovaneQueryEdit::WriteSortOrder()
{
    auto& keys = store_.SortKeys();
    // Each row gives its rank to the first live key with the same parameter. With rows [B, A],
    // where A had rank 0 and B rank 1, B gets 0 and A gets 1; both are marked changed and the
    // screen is marked changed.
    for (int row = 0; row < sortModel_->rowCount(); ++row) {
        const int32_t propertyId = sortModel_->item(row)->data(kPropertyRole).toInt();
        for (tagSORTORDER& key : keys) {
            if (key.PROPERTY_ID != propertyId || IsRemoved(key.state))
                continue;
            if (key.SORT_ORDER != row) {
                key.SORT_ORDER = row;
                key.state = StateAfterSet(key.state, true);
                SetModified(true);
            }
            break;
        }
    }
    // Live keys by rank, removed ones after them.
    std::stable_sort(keys.begin(), keys.end(), [](const tagSORTORDER& a, const tagSORTORDER& b) {
        return std::pair(IsRemoved(a.state), a.SORT_ORDER) <
               std::pair(IsRemoved(b.state), b.SORT_ORDER);
    });
}

// ---- Details, conditions and formulas -------------------------------------------------------------

void CDovaneQueryEdit::OnToggleDetails()
{
    detailed_ = !detailed_;
    details_->setText(detailed_ ? tr("Hide det&ails") : tr("Show det&ails"));
    // Each Value cell is rewritten from its store index in the new detail mode.
    for (int row = 0; row < gridModel_->rowCount(); ++row) {
        QStandardItem* cell = gridModel_->item(row, CDovaneQueryList::ColValue);
        ShowConditionText(cell, cell->data(kStoreIndexRole).toInt());
    }
}

void CDovaneQueryEdit::EditConditionValue(int row)
{
    const QStandardItem* cell = gridModel_->item(row, CDovaneQueryList::ColValue);
    tagCONDITION condition;
    // Rows without a Value cell, or whose store index the store does not return, are ignored. The
    // dialog edits a copy of the condition.
    if (!cell || !store_.GetCondition(cell->data(kStoreIndexRole).toInt(), condition))
        return;
    CloseFormulaEditor();
    const int index = cell->data(kStoreIndexRole).toInt();
    const tagPARAM* parameter = FindParameter(store_.Parameters(), condition.PROPERTY_ID);
    bool accepted = false;
    // The type comes from the row's type role. Type 0, an unknown parameter, reaches the default
    // case and leaves the condition unchanged.
    switch (cell->data(kTypeRole).toInt()) {
    case TYPE_ALPHANUMERIC: {
        CDovaneMultiplyValues dialog(database_, condition, this);
        accepted = dialog.exec() == QDialog::Accepted;
        // Restricted while at least one chosen value is not removed.
        condition.IS_MULTY = condition.multy && condition.multy->IsRestricted();
        break;
    }
    case TYPE_NUMERIC: {
        // The parameter's precision is passed to the number dialog, or 0 when the parameter is
        // unknown.
        CDovaneNumberDialog dialog(store_, condition, parameter ? int(parameter->PRESCISION) : 0,
                                   this);
        accepted = dialog.exec() == QDialog::Accepted;
        break;
    }
    case TYPE_DATETIME: {
        CDovaneDateDialog dialog(store_, condition, this);
        accepted = dialog.exec() == QDialog::Accepted;
        break;
    }
    default: return;
    }
    if (!accepted)
        return;
    // An accepted edit marks the condition changed. The condition is put back at the same store
    // index and the cell text is refreshed.
    condition.state = StateAfterSet(condition.state, true);
    store_.SetCondition(index, condition);
    ShowConditionText(gridModel_->item(row, CDovaneQueryList::ColValue), index);
    SetModified(true);
}

// The condition's text in its grid cell, and in full (every chosen value) in its tool tip.
void CDovaneQueryEdit::ShowConditionText(QStandardItem* cell, int index)
{
    // The cell follows the detail mode, while the tool tip is always built in detailed form.
    cell->setText(QString::fromStdString(store_.ShownCondition(index, detailed_)));
    cell->setToolTip(QString::fromStdString(store_.ShownCondition(index, true, std::size_t(-1))));
}

void CDovaneQueryEdit::EditFormula(int row)
{
    QStandardItem* cell = gridModel_->item(row, CDovaneQueryList::ColFormula);
    // Only rows of numeric parameters take a formula.
    if (!cell || cell->data(kTypeRole).toInt() != TYPE_NUMERIC)
        return;
    CloseFormulaEditor();
    // Formulas are reloaded so the offered choices and the index handled in ChoiceMade come from
    // the same list.
    store_.LoadFormulas();
    QStringList choices;
    for (const tagFORMULA& formula : store_.Formulas())
        choices << QString::fromStdString(formula.FORMULA);
    formulaRow_ = row;
    // The editor is a child of the grid's viewport, so it sits over the cell; formulaRow_ records
    // which row it belongs to.
    formulaEditor_ = new CDovaneValueComboBox(tr("Formula"), grid_->viewport());
    formulaEditor_->StartEdit(choices, cell->text());
    const int32_t propertyId = cell->data(kPropertyRole).toInt();
    connect(formulaEditor_, &CDovaneValueComboBox::ChoiceMade, this,
            [this, propertyId](int index, const QString& text) {
                // An index outside the formula list ends the handler with nothing changed and the
                // editor still open.
                if (index < 0 || index >= int(store_.Formulas().size()))
                    return;
                const int32_t formulaId = store_.Formulas()[size_t(index)].FORMULA_ID;
                auto& footers = store_.Footers();
                // Only a live footer of the same parameter is updated.
                auto footer = std::find_if(footers.begin(), footers.end(), [&](const tagFOOTER& f) {
                    return f.PROPERTY_ID == propertyId && !IsRemoved(f.state);
                });
                if (footer == footers.end()) {
                    // A parameter with no footer gets a new record, with the query identifier
                    // clamped to 0 for a query not saved yet.
                    footers.push_back(
                        {0, propertyId, std::max(0, CurrentQueryId()), formulaId, RecordNew});
                } else if (footer->FORMULA_ID != formulaId) {
                    footer->FORMULA_ID = formulaId;
                    footer->state = StateAfterSet(footer->state, true);
                }
                // The row is looked up through formulaRow_, and a row no longer in the grid is
                // skipped.
                if (QStandardItem* target =
                        gridModel_->item(formulaRow_, CDovaneQueryList::ColFormula))
                    target->setText(text);
                SetModified(true);
                // This closes the editor from inside its own signal, which is why
                // CloseFormulaEditor defers the deletion.
                CloseFormulaEditor();
            });
    // Only the offered formulas may be chosen: a typed text or Escape ends the edit unchanged.
    connect(formulaEditor_, &CDovaneValueComboBox::NewValueTyped, this,
            [this] { CloseFormulaEditor(); });
    connect(formulaEditor_, &CDovaneValueComboBox::EditCancelled, this,
            [this] { CloseFormulaEditor(); });
    grid_->PlaceEditorOverCell(formulaEditor_,
                               gridModel_->index(row, CDovaneQueryList::ColFormula));
    // The list opens at once, so a single click picks a formula.
    formulaEditor_->showPopup();
}

void CDovaneQueryEdit::CloseFormulaEditor()
{
    if (!formulaEditor_)
        return;
    // The member is cleared first, so a later call finds no editor. deleteLater defers
    // destruction, because this can run inside the editor's own signal handlers.
    CDovaneValueComboBox* editor = formulaEditor_;
    formulaEditor_ = nullptr;
    formulaRow_ = -1;
    editor->hide();
    editor->deleteLater();
}

// ---- Running, closing, commands -----------------------------------------------------------------

void CDovaneQueryEdit::OnNext()
{
    // Nothing is run without a current query or a host.
    if (store_.CurrentIndex() < 0 || !Host())
        return;
    // The frame settles this screen (CanLeave) and shows the result screen, which runs the
    // store's current query.
    Host()->RunCommand(ID_VIEW_QUERY);
}

void CDovaneQueryEdit::OnCloseScreen()
{
    // The start screen is shown only after the changes are settled; a refusal keeps this screen.
    if (!CanLeave(true))
        return;
    if (Host())
        Host()->BackToStartScreen();
}

// ---- Colours -------------------------------------------------------------------------------------

void CDovaneQueryEdit::SetRowColour(COLORREF colour, bool text)
{
    // The colour is stored on the query and applied to every cell directly, so no refill is
    // needed. The text flag chooses foreground or background, as colourFlags does in
    // FillConditionGrid.
    const int index = store_.CurrentIndex();
    if (index < 0)
        return;
    store_.SetQueryColour(index, colour, text);
    for (int row = 0; row < gridModel_->rowCount(); ++row) {
        for (int column = 0; column < gridModel_->columnCount(); ++column) {
            QStandardItem* cell = gridModel_->item(row, column);
            if (text)
                cell->setForeground(ToQColor(colour));
            else
                cell->setBackground(ToQColor(colour));
        }
    }
    SetModified(true);
}

void CDovaneQueryEdit::StartRowBlink()
{
    // The phase starts true, so the first OnBlinkTick flips it to false and clears the frames. The
    // timer's next tick then draws them black.
    blinking_ = true;
    blinkPhase_ = true;
    OnBlinkTick();
    StartBlinkTimer();
}

void CDovaneQueryEdit::StopRowBlink()
{
    // The timer stops first, so no tick redraws frames after they are cleared.
    StopBlinkTimer();
    blinking_ = false;
    blinkPhase_ = false;
    for (int row = 0; row < gridModel_->rowCount(); ++row)
        for (int column = 0; column < gridModel_->columnCount(); ++column)
            gridModel_->item(row, column)->setData(QVariant(), CTitleTipDelegate::FrameColourRole);
}

// The whole grid is framed while the colour pop-up is open: the colour goes to every row.
void CDovaneQueryEdit::OnBlinkTick()
{
    // Each tick alternates between a black frame on every cell and no frame.
    blinkPhase_ = !blinkPhase_;
    const QVariant frame = blinkPhase_ ? QVariant(QColor(Qt::black)) : QVariant();
    for (int row = 0; row < gridModel_->rowCount(); ++row)
        for (int column = 0; column < gridModel_->columnCount(); ++column)
            gridModel_->item(row, column)->setData(frame, CTitleTipDelegate::FrameColourRole);
}

// The Parameters screen and its parameter list. The list's rows hold record indexes of the
// parameters store; the store's list is the truth, the list shows it in position order.
#include "screens/DovaneParamEdit.h"

#include "platform/ColourDialog.h"
#include "platform/MessageBox.h"
#include "platform/QtColour.h"
#include "screens/CommandIds.h"
#include "store/DovaneDatabase.h"
#include "store/ParamLimits.h"
#include "store/ParamStore.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// The screen description handed to CDovaneEdit, with no tool bar and the Parameters save and close
// command ids.
ScreenInfo ParamScreenInfo()
{
    return {IDR_PARAMETERS,
            QStringLiteral(" - [Parameters]"),
            "::/parameters_screen.htm",
            ScreenToolBar::None,
            ID_PARAMS_SAVE,
            ID_PARAMS_CLOSE};
}

const char kEnterName[] = "Enter parameter name";
const char kDeleteQuestion[] =
    "Parameter deleting will cause possible loss of all information \nassociated with it. It "
    "will affect item, query, and permutation data.\nDelete anyway?";
const char kTypeQuestion[] =
    "Parameter type changing will cause possible loss of all information \nassociated with it. "
    "It will affect item and query data.\nChange anyway?";
const char kDuplicateName[] = "Duplicate parameter name.\nEach parameter should have unique name.";
const char kEmptyName[] = "Cannot use empty parameter name !";
const char kSaveQuestion[] = "Parameters changed\nSave changes?";
constexpr int kMaxPrecision = kMaxParamPrecision;
// The name box's maximum length, applied with setMaxLength in BuildControls.
constexpr int kNameLimit = 25;

// Draws a row in its parameter's colours with the current row's (blinking) frame.
class ParamRowDelegate : public QStyledItemDelegate {
public:
    explicit ParamRowDelegate(CDovaneParamList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QPalette& palette = option.palette;
        // The current row comes from the list's own CurrentRow, not from Qt's selection, so it is
        // drawn as current even when the list does not have focus.
        const bool current = index.row() == list_->CurrentRow();
        const tagPARAM* record = list_->Owner()->Store().ParamAt(list_->RecordOfRow(index.row()));
        QColor background = current ? palette.highlight().color() : palette.base().color();
        QColor text = current ? palette.highlightedText().color() : palette.text().color();
        // A row with a record always uses the record's colours, even when it is current; the
        // palette's highlight fills the row only when the row has no record. On a current row with
        // a record, the frame drawn below is the only mark of being current.
        if (record) {
            background = ToQColor(record->backgroundColour);
            text = ToQColor(record->textColour);
        }
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data().toString());
        if (current) {
            QColor frame = palette.highlight().color();
            // While blinking, each paint takes its frame colour from NextBlinkPhase, either dark
            // gray or the window colour; OnBlinkTick repaints the list to move to the next phase.
            if (list_->IsBlinking())
                frame = list_->NextBlinkPhase() ? QColor(Qt::darkGray) : palette.window().color();
            painter->setPen(frame);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    // A little air above and below the name, as in the other lists.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
    }

private:
    CDovaneParamList* list_;
};
}  // namespace

// ---- The parameter list ---------------------------------------------------------------------

CDovaneParamList::CDovaneParamList(CDovaneParamEdit* owner)
    : CDragDropListCtrl(owner), owner_(owner)
{
    // One hidden-header column with no tree decoration; uniform row heights fit the fixed padding
    // added in the delegate's sizeHint.
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    setItemDelegate(new ParamRowDelegate(this));
}

void CDovaneParamList::SetCurrentRow(int row)
{
    // currentRow_ is set before setCurrentItem. The screen's currentItemChanged handler then sees
    // row == CurrentRow and does not reload the fields a second time. A row of -1 or out of range
    // clears currentRow_ but leaves Qt's current item as it was.
    const int old = currentRow_;
    currentRow_ = row;
    if (row >= 0 && row < topLevelItemCount())
        setCurrentItem(topLevelItem(row));
    if (old != row)
        viewport()->update();
}

int CDovaneParamList::RecordOfRow(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // Gives -1 when the row does not exist. Callers pass the result to ParamAt and check for null.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void CDovaneParamList::SetBlink(bool blink)
{
    blink_ = blink;
    RedrawCurrentRow();
}

void CDovaneParamList::RedrawCurrentRow() { viewport()->update(); }

// ---- The screen -------------------------------------------------------------------------------

CDovaneParamEdit::CDovaneParamEdit(CDovaneDatabase& database, QWidget* parent)
    : CDovaneEdit(ParamScreenInfo(), tr("<< &Back"), 0, tr("&Values >>"), ID_VALUES, parent),
      database_(database), list_(new CDovaneParamList(this)), name_(new QLineEdit(this)),
      type_(new QComboBox(this)), precision_(new QSpinBox(this)),
      add_(new QPushButton(tr("&Add"), this)), delete_(new QPushButton(tr("&Delete"), this)),
      up_(new QPushButton(tr("&Up"), this)), down_(new QPushButton(tr("Do&wn"), this))
{
    // FillList(false) runs before any record is current, so the fields start disabled or empty
    // until a row is chosen.
    BuildControls();
    FillList(false);
}

void CDovaneParamEdit::BuildControls()
{
    list_->setObjectName("paramList");
    name_->setObjectName("paramName");
    type_->setObjectName("paramType");
    precision_->setObjectName("precision");
    name_->setMaxLength(kNameLimit);
    precision_->setRange(0, kMaxPrecision);
    // The filter catches the name box losing focus, so an empty name can be refused in
    // OnNameFocusLost.
    name_->installEventFilter(this);

    auto* fields = new QFormLayout;
    fields->addRow(tr("&Name:"), name_);
    fields->addRow(tr("T&ype:"), type_);
    fields->addRow(tr("P&recision:"), precision_);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add_, delete_, up_, down_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addLayout(fields);
    side->addLayout(buttons, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 2);
    row->addLayout(side, 1);
    ContentLayout()->addLayout(row);

    // The colour picker buttons of the form stay hidden; the frame's colour tool is the way.
    auto* textColour = new QPushButton(tr("Text"), this);
    auto* backColour = new QPushButton(tr("Background"), this);
    textColour->hide();
    backColour->hide();
    connect(textColour, &QPushButton::clicked, this, [this] { OnPickColour(true); });
    connect(backColour, &QPushButton::clicked, this, [this] { OnPickColour(false); });

    setTabOrder(list_, name_);
    setTabOrder(name_, type_);
    setTabOrder(type_, precision_);
    setTabOrder(precision_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, up_);
    setTabOrder(up_, down_);

    connect(add_, &QPushButton::clicked, this, &CDovaneParamEdit::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CDovaneParamEdit::OnDelete);
    connect(up_, &QPushButton::clicked, this, &CDovaneParamEdit::OnUp);
    connect(down_, &QPushButton::clicked, this, &CDovaneParamEdit::OnDown);
    connect(name_, &QLineEdit::textEdited, this, &CDovaneParamEdit::OnNameEdited);
    connect(type_, &QComboBox::activated, this, &CDovaneParamEdit::OnTypeChosen);
    connect(precision_, &QSpinBox::valueChanged, this, &CDovaneParamEdit::OnPrecisionChanged);
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnRowClicked(list_->indexOfTopLevelItem(item)); });
    // Follows keyboard moves through the list. It is skipped while loading_ is set, and also when
    // the row is already current, which is the case for the screen's own SetCurrentRow calls.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int row = list_->indexOfTopLevelItem(item);
        if (!loading_ && row >= 0 && row != list_->CurrentRow()) {
            MakeRowCurrent(row);
            LoadCurrentParam();
        }
    });
    connect(list_, &CDragDropListCtrl::rowMoved, this, &CDovaneParamEdit::OnRowMoved);
}

void CDovaneParamEdit::FillTypeCombo()
{
    // loading_ blocks OnTypeChosen while the combo is refilled. Type names are read from the
    // database only when none are held yet. Index -1 leaves no type shown.
    loading_ = true;
    type_->clear();
    if (database_.TypeNames().empty())
        database_.LoadTypeNames();
    for (const std::string& name : database_.TypeNames())
        type_->addItem(QString::fromStdString(name));
    type_->setCurrentIndex(-1);
    loading_ = false;
}

// Rebuilds the rows from the store: a row per live record at its position, gaps dropped.
void CDovaneParamEdit::FillList(bool clearType)
{
    // Slots are indexed by SORT_ORDER. A removed record, or one whose position is negative or not
    // below the record count, gets no row. Among named records sharing a position, the later index
    // wins. Unnamed records fill only slots that are still empty. Example: record 0 "A" at
    // position 1, record 1 "" at position 0, record 2 "B" at position 0 give the rows B then A;
    // record 1 gets no row.
    loading_ = true;
    const CParamArray& params = Store().Params();
    std::vector<int> records(params.size(), -1);
    for (size_t index = 0; index < params.size(); ++index) {
        const tagPARAM& record = params[index];
        if (!IsRemoved(record.state) && record.SORT_ORDER >= 0 &&
            size_t(record.SORT_ORDER) < records.size() && !record.PROPERTY_NAME.empty())
            records[size_t(record.SORT_ORDER)] = int(index);
    }
    // A live record whose name is empty still needs its row (it was just renamed to nothing).
    for (size_t index = 0; index < params.size(); ++index) {
        const tagPARAM& record = params[index];
        if (!IsRemoved(record.state) && record.PROPERTY_NAME.empty() && record.SORT_ORDER >= 0 &&
            size_t(record.SORT_ORDER) < records.size() && records[size_t(record.SORT_ORDER)] < 0)
            records[size_t(record.SORT_ORDER)] = int(index);
    }
    list_->clear();
    for (int record : records) {
        if (record < 0)
            continue;
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::fromStdString(params[size_t(record)].PROPERTY_NAME));
        item->setData(0, Qt::UserRole, record);
    }
    // No row is current after a rebuild; each caller picks the row it needs.
    list_->SetCurrentRow(-1);
    const bool rows = list_->topLevelItemCount() > 0;
    if (!rows || clearType)
        type_->setCurrentIndex(-1);
    if (!rows) {
        name_->clear();
        currentRecord_ = -1;
        up_->setEnabled(false);
        down_->setEnabled(false);
    }
    name_->setEnabled(rows);
    type_->setEnabled(rows);
    delete_->setEnabled(rows);
    // The type combo index plus one is the type id, matching the TYPE_ID - 1 used in
    // LoadCurrentParam. loading_ is still set here, so setting the value to 0 stores nothing.
    const bool numeric = rows && type_->currentIndex() + 1 == TYPE_NUMERIC;
    precision_->setEnabled(numeric);
    if (numeric)
        precision_->setValue(0);
    loading_ = false;
}

void CDovaneParamEdit::MakeRowCurrent(int row)
{
    // loading_ keeps the currentItemChanged handler from reacting. With three rows, row 0 disables
    // Up, row 2 disables Down, and row -1 disables both.
    loading_ = true;
    list_->SetCurrentRow(row);
    loading_ = false;
    const int count = list_->topLevelItemCount();
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row < count - 1);
    currentRecord_ = list_->RecordOfRow(row);
}

void CDovaneParamEdit::LoadCurrentParam()
{
    const tagPARAM* record = Store().ParamAt(currentRecord_);
    if (!record)
        return;
    loading_ = true;
    // currentType_ records the stored type. OnTypeChosen uses it to spot a real change and to put
    // the combo back when the user refuses.
    type_->setCurrentIndex(record->TYPE_ID - 1);
    currentType_ = record->TYPE_ID;
    name_->setText(QString::fromStdString(record->PROPERTY_NAME));
    const bool numeric = record->TYPE_ID == TYPE_NUMERIC;
    // Precision is capped at kMaxPrecision. For a non-numeric type the box shows 0, which the
    // blank special value text displays as empty.
    precision_->setValue(numeric ? int(std::min<uint32_t>(record->PRESCISION, kMaxPrecision)) : 0);
    precision_->setSpecialValueText(numeric ? QString() : QStringLiteral(" "));
    precision_->setEnabled(numeric);
    loading_ = false;
}

void CDovaneParamEdit::StoreCurrentFields()
{
    // Nothing is written without both a current record and a current row. The current row index
    // becomes the record's position.
    if (currentRecord_ < 0 || list_->CurrentRow() < 0)
        return;
    // A non-numeric type always stores precision 0, whatever the box holds.
    const int type = type_->currentIndex() + 1;
    Store().UpdateParam(currentRecord_, name_->text().toStdString(), type,
                        type == TYPE_NUMERIC ? precision_->value() : 0, list_->CurrentRow());
}

// Every row's record takes the row index as its position.
void CDovaneParamEdit::StoreAllRows()
{
    // The current fields are written first. Each row's record then gets its row index as its
    // position, so the order on screen is the order that is saved.
    StoreCurrentFields();
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        const tagPARAM* record = Store().ParamAt(list_->RecordOfRow(row));
        if (record)
            Store().UpdateParam(list_->RecordOfRow(row), record->PROPERTY_NAME, record->TYPE_ID,
                                int(record->PRESCISION), row);
    }
}

// Names must be unique and usable by the query engine; the first bad row becomes current.
bool CDovaneParamEdit::NamesUsable()
{
    // Empty names are skipped here; the callers check the name box separately. Uniqueness is
    // tested only when ParamNameProblem finds nothing. A duplicate shows the name as the caption
    // with a plain OK box; any other problem shows a warning icon.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        const int index = list_->RecordOfRow(row);
        const tagPARAM* record = Store().ParamAt(index);
        if (!record || record->PROPERTY_NAME.empty())
            continue;
        std::string problem = ParamNameProblem(record->PROPERTY_NAME);
        std::string caption;
        if (problem.empty() && !Store().IsParamNameUnique(index)) {
            problem = kDuplicateName;
            caption = record->PROPERTY_NAME;
        }
        if (!problem.empty()) {
            MessageBox(problem, caption, caption.empty() ? MB_OK | MB_ICONWARNING : MB_OK, this);
            MakeRowCurrent(row);
            LoadCurrentParam();
            FocusName();
            return false;
        }
    }
    return true;
}

void CDovaneParamEdit::FocusName()
{
    name_->setFocus();
    name_->selectAll();
}

std::string CDovaneParamEdit::CandidateName() const
{
    // Candidates are compared to the row texts without regard to case. For example, with "New
    // Parameter" and "new parameter1" present, the result is "New Parameter2". The loop ends
    // because the rows are finite.
    for (int suffix = 0;; ++suffix) {
        const QString candidate = suffix == 0 ? QStringLiteral("New Parameter")
                                              : QStringLiteral("New Parameter%1").arg(suffix);
        bool taken = false;
        for (int row = 0; row < list_->topLevelItemCount() && !taken; ++row)
            taken = list_->topLevelItem(row)->text(0).compare(candidate, Qt::CaseInsensitive) == 0;
        if (!taken)
            return candidate.toStdString();
    }
}

void CDovaneParamEdit::OnAdd()
{
    // The pending edits go into the store before FillList rebuilds the rows, which would otherwise
    // lose them.
    StoreCurrentFields();
    Store().AddParam(CandidateName(), TYPE_ALPHANUMERIC, 0);
    FillList(false);
    MakeRowCurrent(list_->topLevelItemCount() - 1);
    LoadCurrentParam();
    SetModified(true);
    FocusName();
}

void CDovaneParamEdit::OnDelete()
{
    const int row = list_->CurrentRow();
    const int index = currentRecord_;
    const tagPARAM* record = Store().ParamAt(index);
    if (!record)
        return;
    const int32_t position = record->SORT_ORDER;
    // A record that is still RecordNew has never been saved, so it is deleted without asking.
    if (record->state != RecordNew &&
        MessageBox(kDeleteQuestion, {}, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    if (!Store().DeleteParam(index))
        return;
    const CParamArray& params = Store().Params();
    // Closes the gap left at the deleted position. Deleting position 2 of 0 to 4 moves positions 3
    // and 4 down to 2 and 3.
    for (size_t other = 0; other < params.size(); ++other) {
        if (!IsRemoved(params[other].state) && params[other].SORT_ORDER > position)
            Store().SetParamOrder(int(other), params[other].SORT_ORDER - 1);
    }
    FillList(true);
    const int count = list_->topLevelItemCount();
    if (count > 0) {
        // The same row index stays current. When the last row was deleted, the new last row
        // becomes current.
        MakeRowCurrent(std::min(row, count - 1));
        LoadCurrentParam();
    } else {
        MakeRowCurrent(-1);
        precision_->setEnabled(false);
    }
    SetModified(true);
}

void CDovaneParamEdit::OnUp()
{
    const int row = list_->CurrentRow();
    if (row <= 0)
        return;
    // The edits reach the store before the rows are rearranged.
    StoreCurrentFields();
    list_->SetDragSource(row);
    list_->SetDropTarget(row - 1);
    list_->DropRow();
}

void CDovaneParamEdit::OnDown()
{
    const int row = list_->CurrentRow();
    if (row < 0 || row >= list_->topLevelItemCount() - 1)
        return;
    // The edits reach the store before the rows are rearranged.
    StoreCurrentFields();
    list_->SetDragSource(row);
    list_->SetDropTarget(row + 2);
    list_->DropRow();
}

// Renumbers the positions between the moved record's old and new place.
void CDovaneParamEdit::OnRowMoved(int, int to)
{
    // from is the moved record's old position, and to is its new row. Records between the two
    // shift by one toward the gap. Example, from 1 to 3: positions 2 and 3 become 1 and 2, and the
    // moved record becomes 3. From 3 to 1: positions 1 and 2 become 2 and 3.
    const int moved = list_->RecordOfRow(to);
    const tagPARAM* record = Store().ParamAt(moved);
    if (!record)
        return;
    const int32_t from = record->SORT_ORDER;
    const CParamArray& params = Store().Params();
    for (size_t index = 0; index < params.size(); ++index) {
        const tagPARAM& other = params[index];
        if (IsRemoved(other.state) || int(index) == moved)
            continue;
        if (from < to && other.SORT_ORDER >= from && other.SORT_ORDER <= to)
            Store().SetParamOrder(int(index), other.SORT_ORDER - 1);
        else if (from > to && other.SORT_ORDER >= to && other.SORT_ORDER <= from)
            Store().SetParamOrder(int(index), other.SORT_ORDER + 1);
    }
    Store().SetParamOrder(moved, to);
    MakeRowCurrent(to);
    LoadCurrentParam();
    SetModified(true);
    FocusName();
}

void CDovaneParamEdit::OnRowClicked(int row)
{
    if (row < 0)
        return;
    MakeRowCurrent(row);
    LoadCurrentParam();
    FocusName();
}

void CDovaneParamEdit::OnNameEdited(const QString& text)
{
    // The row text and the store follow every keystroke, so the list and the record never
    // disagree.
    if (QTreeWidgetItem* item = list_->topLevelItem(list_->CurrentRow()))
        item->setText(0, text);
    StoreCurrentFields();
    SetModified(true);
}

void CDovaneParamEdit::OnNameFocusLost()
{
    // There is nothing to check when the box is disabled or the list is empty. An empty name is
    // refused with a message, and focus is sent back to the box.
    if (!name_->isEnabled() || list_->topLevelItemCount() == 0)
        return;
    if (name_->text().isEmpty()) {
        MessageBox(kEnterName, {}, MB_OK, this);
        name_->setFocus();
        return;
    }
    StoreCurrentFields();
}

bool CDovaneParamEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The visibility test keeps the empty-name message from appearing while the screen is hidden.
    // The event is always passed on.
    if (watched == name_ && event->type() == QEvent::FocusOut && isVisible())
        OnNameFocusLost();
    return CDovaneEdit::eventFilter(watched, event);
}

void CDovaneParamEdit::OnTypeChosen(int index)
{
    // Choosing the current type does nothing. A refusal puts the combo back on the stored type.
    if (loading_ || currentRecord_ < 0 || index + 1 == currentType_)
        return;
    if (MessageBox(kTypeQuestion, {}, MB_YESNO | MB_ICONQUESTION, this) != IDYES) {
        type_->setCurrentIndex(currentType_ - 1);
        return;
    }
    const int row = list_->CurrentRow();
    const int type = index + 1;
    // The type is set first. Precision is reset to 0 under loading_ so no store happens early.
    // StoreCurrentFields then writes the name, the new type and precision 0, and the same row is
    // restored after the rebuild.
    Store().SetParamType(currentRecord_, type);
    loading_ = true;
    precision_->setValue(0);
    loading_ = false;
    StoreCurrentFields();
    FillList(false);
    MakeRowCurrent(row);
    LoadCurrentParam();
    SetModified(true);
}

void CDovaneParamEdit::OnPrecisionChanged(int)
{
    if (loading_)
        return;
    StoreCurrentFields();
    SetModified(true);
}

void CDovaneParamEdit::OnPickColour(bool text)
{
    const tagPARAM* record = Store().ParamAt(currentRecord_);
    if (!record)
        return;
    // The record's current colour is the chooser's starting value; the colour changes only when
    // ChooseColour returns true.
    COLORREF colour = text ? record->textColour : record->backgroundColour;
    if (ChooseColour(colour, this))
        SetRowColour(colour, text);
}

bool CDovaneParamEdit::SaveToDataset()
{
    // Positions are written from the row order before the save. The save's messages are shown
    // whether or not it succeeded.
    StoreAllRows();
    const Outcome saved = Store().SaveParams();
    ShowMessages(saved.Messages(), this);
    return saved.Succeeded();
}

void CDovaneParamEdit::Save()
{
    if (!IsModified())
        return;
    // Row positions are stored before the checks, so NamesUsable sees the current order.
    StoreAllRows();
    if (!NamesUsable())
        return;
    // An empty list is saved too: it is how all parameters are deleted.
    if (list_->topLevelItemCount() > 0 && name_->text().isEmpty()) {
        MessageBox(kEmptyName, {}, MB_OK, this);
        FocusName();
        return;
    }
    if (!SaveToDataset())
        return;
    // The current row is remembered because FillList clears it. The same row is reloaded only if
    // it still exists after the save.
    const int row = list_->CurrentRow();
    name_->clear();
    FillTypeCombo();
    FillList(false);
    if (row >= 0 && row < list_->topLevelItemCount()) {
        MakeRowCurrent(row);
        LoadCurrentParam();
    }
    SetModified(false);
}

bool CDovaneParamEdit::CanLeave(bool prompt)
{
    // The checks run even when nothing changed, so an invalid name always blocks leaving. Cancel
    // stays, Yes saves and reloads the store, and No leaves with the modified flag cleared.
    StoreCurrentFields();
    if (!NamesUsable())
        return false;
    if (name_->text().isEmpty() && list_->topLevelItemCount() > 0) {
        MessageBox(kEnterName, {}, MB_OK, this);
        FocusName();
        return false;
    }
    if (!IsModified())
        return true;
    const int answer = AskSaveChanges(prompt, kSaveQuestion);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        // A refused or failed write keeps the user here with the changes.
        if (!SaveToDataset())
            return false;
        Store().LoadParams();
    }
    SetModified(false);
    return true;
}

void CDovaneParamEdit::Reload()
{
    // The store is reloaded and the first row made current. Focus goes to Add, then moves to the
    // name box when there are rows.
    name_->clear();
    FillTypeCombo();
    Store().LoadParams();
    FillList(false);
    if (list_->topLevelItemCount() > 0) {
        MakeRowCurrent(0);
        LoadCurrentParam();
    }
    add_->setFocus();
    if (name_->isEnabled())
        name_->setFocus();
    SetModified(false);
}

void CDovaneParamEdit::ClearScreen()
{
    // currentRecord_ is cleared before FillList. With no rows it also disables the fields and the
    // Up and Down buttons.
    SetModified(false);
    list_->clear();
    name_->clear();
    currentRecord_ = -1;
    FillList(false);
}

void CDovaneParamEdit::StartRowBlink()
{
    // The timer is stopped first, so a repeated call restarts it.
    StopBlinkTimer();
    list_->SetBlink(true);
    StartBlinkTimer();
}

void CDovaneParamEdit::StopRowBlink()
{
    StopBlinkTimer();
    list_->SetBlink(false);
}

void CDovaneParamEdit::OnBlinkTick() { list_->RedrawCurrentRow(); }

void CDovaneParamEdit::SetRowColour(COLORREF colour, bool text)
{
    // The row is redrawn and marked modified only when the store accepts the colour.
    if (!Store().SetParamColour(currentRecord_, colour, text))
        return;
    list_->RedrawCurrentRow();
    SetModified(true);
}

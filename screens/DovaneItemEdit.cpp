// The Items screen: one item at a time with its identifier, its value per parameter, its links,
// description and note, stepped through by hand, automatically, through a query's item sets or
// along its links. Edits live in the items store until Save (or a question on leaving) writes them.
#include "screens/DovaneItemEdit.h"

#include "platform/ColourRef.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "screens/CommandIds.h"
#include "screens/DovaneItemDescr.h"
#include "screens/DovaneLinksEditor.h"
#include "screens/DovaneNote.h"
#include "store/Formats.h"
#include "store/ParamStore.h"
#include "widgets/DovaneCalendarDlg.h"
#include "widgets/DovaneRichEditCtrl.h"
#include "widgets/DovaneValueComboBox.h"
#include "widgets/DovaneValueEditBox.h"
#include "widgets/RichTextRtf.h"
#include "widgets/TitleTipListCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextEdit>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The screen's identity, handed to the CDovaneEdit base by the constructor: its resource, the
// suffix added to the window title, a help topic path, no toolbar, and the command ids that save
// and close the screen.
ScreenInfo ItemScreenInfo()
{
    return {IDR_ITEMS,
            QStringLiteral(" - [Items]"),
            "::/items_screen.htm",
            ScreenToolBar::None,
            ID_ITEMS_SAVE,
            ID_ITEMS_CLOSE};
}

// OnDeleteItem asks this with Yes, No and Cancel. kStepQuestion is asked by SettleEdits before a
// step, a new item or Auto, and kLeaveQuestion by CanLeave.
const char kDeleteQuestion[] = "Delete current item?";
const char kStepQuestion[] = "Changes detected.\nSave changes?";
const char kLeaveQuestion[] = "Item changed\nSave changes?";
// Save shows this and puts the focus in the identifier box when the identifier is empty.
const char kEnterItemId[] = "Enter Item ID";
const char kNoteAttached[] = "Note Attached";
// ShowNoteIndicator puts the note's own text in place of %1 to make the indicator's tooltip.
const char kNoteTip[] = "Note attached:\n\n%1";
// LoadChoices adds this as the last entry of every choice list, with the id -1. EditChoice stores
// an empty text for that id.
const char kBlank[] = "(Blank)";
// OnIdentifierEdited cuts typed text to this length. For example, a 52-character paste keeps its
// first 49 characters and writes them back into the box.
constexpr int kIdentifierLimit = 49;
// The Auto timer fires once a second. OnAutoTick counts these ticks against delay_, so a delay of
// 3 gives one step about every 3 seconds.
constexpr int kAutoPeriodMs = 1000;
// These bound both the slider's range and the clamp in SetDelay.
constexpr int kMinDelay = 1;
constexpr int kMaxDelay = 10;
// Only clicks on this column open an editor. A click on column 0, the parameter name, does
// nothing, while EditRequested opens an editor from either column.
constexpr int kValueColumn = 1;
// Both roles are Qt::UserRole, but they are read from different models (valueModel_ and
// linkModel_), so the two never mix.
constexpr int kRecordRole = Qt::UserRole;     // value row: index into the store's value list
constexpr int kItemIndexRole = Qt::UserRole;  // link row: the linked item's index in the list

// Takes the red, green and blue parts of the COLORREF. The alpha keeps QColor's default, which is
// opaque.
QColor ToQColor(COLORREF colour)
{
    return QColor(int(GetRValue(colour)), int(GetGValue(colour)), int(GetBValue(colour)));
}

// A note the dataset holds as the text "NULL" counts as no note.
bool HasNote(const std::string& note) { return !note.empty() && note != "NULL"; }

}  // namespace

// Every child widget is made in the initializer list with this screen as parent, so BuildControls
// can lay them all out at once. The base also gets two captioned buttons with the command ids
// ID_VALUES and ID_QUERY.
CDovaneItemEdit::CDovaneItemEdit(CDovaneDatabase& database, QWidget* parent)
    : CDovaneEdit(ItemScreenInfo(), tr("<< &Values"), ID_VALUES, tr("&Query >>"), ID_QUERY, parent),
      database_(database), store_(database.Items()), identifier_(new QLineEdit(this)),
      previous_(new QPushButton(tr(" P&revious "), this)),
      nextItem_(new QPushButton(tr("Ne&xt"), this)), new_(new QPushButton(tr("Ne&w Item"), this)),
      duplicate_(new QPushButton(tr("D&uplicate"), this)),
      delete_(new QPushButton(tr("&Delete Item"), this)),
      examineLabel_(new QLabel(tr("E&xamine:"), this)), examine_(new QComboBox(this)),
      valueGrid_(new CTitleTipListCtrl(this)), valueModel_(new QStandardItemModel(0, 2, this)),
      linkList_(new CTitleTipListCtrl(this)), linkModel_(new QStandardItemModel(0, 1, this)),
      description_(new CDovaneRichEditCtrl(this)), expand_(new QPushButton(tr("Expand"), this)),
      note_(new QPushButton(tr("Note"), this)), noteIndicator_(new QLabel(this)),
      editLinks_(new QPushButton(tr("&Edit"), this)),
      linkStructureLabel_(new QLabel(tr("Link str&ucture:"), this)),
      breadcrumb_(new QLineEdit(this)), return_(new QPushButton(tr("&Return"), this)),
      auto_(new QPushButton(tr("&Auto"), this)), loop_(new QCheckBox(tr("Loo&p"), this)),
      reverse_(new QCheckBox(tr("Rever&se"), this)), slider_(new QSlider(Qt::Horizontal, this)),
      delayLabel_(new QLabel(this))
{
    BuildControls();
    AddButtonCommands();
    // No item is shown yet, so the item controls start disabled. Auto is switched off on its own
    // line because EnableEditing never touches it.
    EnableEditing(false);
    auto_->setEnabled(false);
}

// Ties each item command id to the button that performs the same action, through the base's
// AddButtonCommand.
void CDovaneItemEdit::AddButtonCommands()
{
    AddButtonCommand(ID_ITEM_NEW, new_);
    AddButtonCommand(ID_ITEM_DUPLICATE, duplicate_);
    AddButtonCommand(ID_ITEM_DELETE, delete_);
    AddButtonCommand(ID_ITEM_NEXT, nextItem_);
    AddButtonCommand(ID_ITEM_PREVIOUS, previous_);
    AddButtonCommand(ID_ITEM_AUTO, auto_);
    AddButtonCommand(ID_ITEM_NOTE, note_);
    AddButtonCommand(ID_ITEM_LINKS, editLinks_);
    AddButtonCommand(ID_ITEM_DESCRIPTION, expand_);
}

// ---- Building ------------------------------------------------------------------------------------

void CDovaneItemEdit::BuildControls()
{
    identifier_->setObjectName("itemIdentifier");
    previous_->setAccessibleName(tr("Previous"));
    valueModel_->setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});
    valueGrid_->setModel(valueModel_);
    valueGrid_->setObjectName("valueGrid");
    valueGrid_->setAccessibleName(tr("Values"));
    valueGrid_->horizontalHeader()->setStretchLastSection(true);
    // The views never edit cells themselves. Editing goes through EditValue, which places its own
    // editor over the cell, and FollowLink.
    valueGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linkModel_->setHorizontalHeaderLabels({tr("Items")});
    linkList_->setModel(linkModel_);
    linkList_->setObjectName("linkList");
    linkList_->setAccessibleName(tr("Links"));
    linkList_->horizontalHeader()->setStretchLastSection(true);
    linkList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Matches the 16-pixel arrow icon that FillLinkList puts on each link row.
    linkList_->setIconSize(QSize(16, 16));
    description_->setObjectName("description");
    description_->setAccessibleName(tr("Description"));
    description_->setTabChangesFocus(true);  // Tab goes on to the next control
    noteIndicator_->setObjectName("noteIndicator");
    examine_->addItems({tr("All items in dataset"), tr("All items in current query"),
                        tr("All items in current permutation")});
    // No entry is chosen at first. This lets FillExamineCombo see an invalid index and choose its
    // default, entry 2 with Loop ticked.
    examine_->setCurrentIndex(-1);
    examineLabel_->setBuddy(examine_);
    examine_->setAccessibleName(tr("Examine"));
    // The Examine label and box stay hidden until FillExamineCombo shows them, which it does only
    // when the screen was opened from a query.
    examineLabel_->hide();
    examine_->hide();

    auto* idLabel = new QLabel(tr("Ite&m ID:"), this);
    idLabel->setBuddy(identifier_);
    identifier_->setAccessibleName(tr("Item ID"));
    auto* top = new QHBoxLayout;
    top->addWidget(idLabel);
    top->addWidget(identifier_, 1);
    top->addWidget(examineLabel_);
    top->addWidget(examine_);

    auto* descriptionRow = new QHBoxLayout;
    auto* descriptionLabel = new QLabel(tr("Descriptio&n:"), this);
    descriptionLabel->setBuddy(description_);
    descriptionRow->addWidget(descriptionLabel);
    descriptionRow->addStretch(1);
    descriptionRow->addWidget(noteIndicator_);
    descriptionRow->addWidget(note_);
    descriptionRow->addWidget(expand_);

    auto* linkRow = new QHBoxLayout;
    auto* linkLabel = new QLabel(tr("Lin&ks:"), this);
    linkLabel->setBuddy(linkList_);
    linkRow->addWidget(linkLabel);
    linkRow->addStretch(1);
    linkRow->addWidget(editLinks_);

    auto* right = new QVBoxLayout;
    right->addLayout(descriptionRow);
    // The description gets twice the height share of the links list in the right-hand column.
    right->addWidget(description_, 2);
    right->addLayout(linkRow);
    right->addWidget(linkList_, 1);

    auto* middle = new QHBoxLayout;
    // The value grid and the right-hand column share the width 3 to 2.
    middle->addWidget(valueGrid_, 3);
    middle->addLayout(right, 2);

    breadcrumb_->setReadOnly(true);
    breadcrumb_->setObjectName("breadcrumb");
    linkStructureLabel_->setBuddy(breadcrumb_);
    breadcrumb_->setAccessibleName(tr("Link structure"));
    auto* linkMode = new QHBoxLayout;
    linkMode->addWidget(linkStructureLabel_);
    linkMode->addWidget(breadcrumb_, 1);
    linkMode->addWidget(return_);
    // The link-structure row is hidden until FollowLink enters link mode. EndLinkMode hides it
    // again.
    for (QWidget* control :
         std::initializer_list<QWidget*>{linkStructureLabel_, breadcrumb_, return_})
        control->hide();

    // The rows stack top to bottom: identifier and Examine, link structure, the grid with
    // description and links, the step buttons, then the Auto controls.
    ContentLayout()->addLayout(top);
    ContentLayout()->addLayout(linkMode);
    ContentLayout()->addLayout(middle, 1);
    ContentLayout()->addWidget(BuildStepRow());
    ContentLayout()->addWidget(BuildAutoRow());

    // textEdited fires only for the user's typing, not for setText. Because of that,
    // ShowCurrentItem filling the box neither writes to the store nor marks the screen modified.
    connect(identifier_, &QLineEdit::textEdited, this, &CDovaneItemEdit::OnIdentifierEdited);
    connect(previous_, &QPushButton::clicked, this, [this] { OnStep(false); });
    connect(nextItem_, &QPushButton::clicked, this, [this] { OnStep(true); });
    connect(new_, &QPushButton::clicked, this, [this] { OnNewItem(false); });
    connect(duplicate_, &QPushButton::clicked, this, [this] { OnNewItem(true); });
    connect(delete_, &QPushButton::clicked, this, &CDovaneItemEdit::OnDeleteItem);
    connect(auto_, &QPushButton::clicked, this, &CDovaneItemEdit::OnAuto);
    // Ticking Loop or Reverse changes whether Auto can start, so the step buttons are worked out
    // again.
    connect(loop_, &QCheckBox::clicked, this, &CDovaneItemEdit::UpdateStepButtons);
    connect(reverse_, &QCheckBox::clicked, this, &CDovaneItemEdit::UpdateStepButtons);
    // A dragged slider applies its value only when released.
    connect(slider_, &QSlider::sliderReleased, this, [this] { SetDelay(slider_->value()); });
    // Keys and page clicks trigger an action while the slider is not held down. At that moment
    // sliderPosition already holds the new position but value does not yet, so the position is the
    // one applied.
    connect(slider_, &QSlider::actionTriggered, this, [this] {
        if (!slider_->isSliderDown())
            SetDelay(slider_->sliderPosition());
    });
    connect(editLinks_, &QPushButton::clicked, this, &CDovaneItemEdit::OnEditLinks);
    connect(return_, &QPushButton::clicked, this, &CDovaneItemEdit::OnReturn);
    // A single click and an edit request on a link row both follow the link.
    connect(linkList_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { FollowLink(index.row()); });
    connect(linkList_, &CTitleTipListCtrl::EditRequested, this,
            [this](const QModelIndex& index) { FollowLink(index.row()); });
    connect(note_, &QPushButton::clicked, this, &CDovaneItemEdit::OnNote);
    connect(expand_, &QPushButton::clicked, this, &CDovaneItemEdit::OnExpand);
    connect(examine_, &QComboBox::activated, this, &CDovaneItemEdit::OnExamineChosen);
    // While loading_ is set, text put into the box by ShowDescription or ClearItemControls is not
    // treated as a user edit.
    connect(description_, &QTextEdit::textChanged, this, [this] {
        if (!loading_)
            SetModified(true);
    });
    // A click opens an editor only in the value column. EditRequested opens one from any column.
    connect(valueGrid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == kValueColumn)
            EditValue(index.row());
    });
    connect(valueGrid_, &CTitleTipListCtrl::EditRequested, this,
            [this](const QModelIndex& index) { EditValue(index.row()); });
}

// Previous and Next sit at the left. A stretch pushes New, Duplicate and Delete to the right. Zero
// margins keep the row aligned with the rest of the content.
QWidget* CDovaneItemEdit::BuildStepRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(previous_);
    layout->addWidget(nextItem_);
    layout->addStretch(1);
    layout->addWidget(new_);
    layout->addWidget(duplicate_);
    layout->addWidget(delete_);
    return row;
}

// The slider runs from 1 to 10 seconds one step at a time and starts at the current delay_. The
// label shows the same number.
QWidget* CDovaneItemEdit::BuildAutoRow()
{
    slider_->setRange(kMinDelay, kMaxDelay);
    slider_->setPageStep(1);
    slider_->setValue(delay_);
    slider_->setAccessibleName(tr("Delay"));
    delayLabel_->setText(tr("%1 sec").arg(delay_));
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(auto_);
    layout->addWidget(loop_);
    layout->addWidget(reverse_);
    layout->addWidget(slider_, 1);
    layout->addWidget(delayLabel_);
    return row;
}

// ---- Parameters ---------------------------------------------------------------------------------

// The parameters' names, types, precisions and choice lists, read once: stepping through the
// items then reads nothing but the item itself.
void CDovaneItemEdit::LoadParamInfo()
{
    // The map is emptied first, so a parameter removed since the last load does not linger.
    params_.clear();
    CParamStore& params = database_.Params();
    params.LoadParams();
    for (const tagPARAM& param : params.Params()) {
        // A removed parameter gets no entry. Its values then show with an empty name in
        // FillValueGrid, and EditValue refuses to edit them.
        if (IsRemoved(param.state))
            continue;
        ParamInfo info;
        info.name = QString::fromStdString(param.PROPERTY_NAME);
        info.type = param.TYPE_ID;
        info.precision = int(param.PRESCISION);
        // Only alphanumeric parameters have a choice list. Numeric and date ones are edited as
        // text or with a calendar.
        if (param.TYPE_ID == TYPE_ALPHANUMERIC)
            LoadChoices(info, param.PROPERTY_ID);
        // The map is keyed by PROPERTY_ID. A second parameter with the same id replaces the first.
        params_[param.PROPERTY_ID] = std::move(info);
    }
}

// Fills two parallel lists so that choiceTexts[i] belongs to choiceIds[i]. For example, values Red
// (id 7) and Blue (id 9) give the texts [Red, Blue, (Blank)] and the ids [7, 9, -1].
void CDovaneItemEdit::LoadChoices(ParamInfo& info, int32_t propertyId)
{
    CParamStore& params = database_.Params();
    info.choiceTexts.clear();
    info.choiceIds.clear();
    params.LoadChoices(propertyId);
    for (const tagVALUE& value : params.Choices()) {
        info.choiceTexts << QString::fromStdString(value.VALUE_ANUM);
        info.choiceIds.push_back(value.VALUE_ID);
    }
    info.choiceTexts << tr(kBlank);
    info.choiceIds.push_back(-1);
}

// Without a host this answers 1, so callers that test it against 0 ask their question.
int CDovaneItemEdit::PromptOnSave() const { return Host() ? Host()->PromptOnSave() : 1; }

// ---- The editing protocol -------------------------------------------------------------------------

void CDovaneItemEdit::Reload()
{
    // Any open value editor and link mode go first, since both refer to rows and indexes of the
    // lists about to be reloaded.
    CloseValueEditor();
    EndLinkMode();
    // The Examine combo is worked out before an item is shown. This lets examineInQuery_ already
    // hold its new value when ShowCurrentItem enables controls and step buttons.
    FillExamineCombo();
    LoadParamInfo();
    store_.LoadItems();
    SetModified(false);
    // An empty dataset leaves blank, disabled controls and Auto switched off.
    if (store_.Items().empty()) {
        ClearItemControls();
        EnableEditing(false);
        auto_->setEnabled(false);
        return;
    }
    const int count = int(store_.Items().size());
    // An out-of-range remembered index falls back to the first item. For example, with 5 items and
    // a remembered index of 7, item 0 is shown.
    int index = store_.RememberedIndex();
    if (index < 0 || index >= count)
        index = 0;
    if (!store_.ShowItem(index)) {
        ClearItemControls();
        EnableEditing(false);
        return;
    }
    ShowCurrentItem();
}

// Answers true when the screen may be left. Cancel keeps the user on the screen. Yes leaves only
// if Save succeeds. No only clears the modified flag and does not reload the store.
bool CDovaneItemEdit::CanLeave(bool prompt)
{
    CloseValueEditor();
    if (!IsModified())
        return true;
    const int answer = AskSaveChanges(prompt, kLeaveQuestion);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        return Save();
    SetModified(false);
    return true;
}

// The entries, then the current item's description, values and links; each failure is shown
// and stops the rest.
bool CDovaneItemEdit::SaveCurrentItem()
{
    // Each step runs only if every earlier one succeeded. The first failure's Outcome is the one
    // reported.
    Outcome saved = store_.SaveItems();
    // A removed current item has no description, values or links to write, so only the entries are
    // saved.
    if (saved && !IsRemoved(store_.Current().state)) {
        const int32_t id = store_.Current().ITEM_ID;
        store_.SetDescription(store_.GetDescription());
        saved = store_.SaveDescription();
        if (saved)
            saved = store_.SaveItemValues(id);
        if (saved)
            saved = store_.SaveLinks(id);
    }
    // Messages are shown whether the save succeeded or not.
    ShowMessages(saved.Messages(), this);
    return saved.Succeeded();
}

// Writes nothing when the screen is unmodified, and refuses an item with no identifier. After a
// successful write the whole screen is reloaded.
bool CDovaneItemEdit::Save()
{
    CloseValueEditor();
    if (!IsModified())
        return true;
    if (identifier_->text().isEmpty()) {
        MessageBox(kEnterItemId, {}, MB_OK, this);
        identifier_->setFocus();
        return false;
    }
    // Text still pending in the description box goes into the store before anything is written.
    StoreDescription();
    if (!SaveCurrentItem())
        return false;
    // The saved item stays on screen: it becomes the remembered entry before the reload.
    const int32_t savedId = store_.Current().ITEM_ID;
    store_.LoadItems();
    const int savedIndex = store_.FindItemIndex(savedId);
    if (savedIndex >= 0)
        store_.ShowItem(savedIndex);
    Reload();
    SetModified(false);
    return true;
}

// Stops Auto, forgets the parameter info and blanks the item controls. The next Reload reads
// everything again.
void CDovaneItemEdit::ClearScreen()
{
    StopAuto();
    SetModified(false);
    params_.clear();
    ClearItemControls();
    EnableEditing(false);
    auto_->setEnabled(false);
}

void CDovaneItemEdit::OnSaveCommand()
{
    TakeFocusFromControls();
    Save();
}

// A screen opened from a query closes back to the query view instead of the base's close, and only
// once CanLeave allows it.
void CDovaneItemEdit::OnCloseScreen()
{
    if (!openedFromQuery_) {
        CDovaneEdit::OnCloseScreen();
        return;
    }
    if (!CanLeave(true))
        return;
    EndLinkMode();
    openedFromQuery_ = false;
    if (Host())
        Host()->RunCommand(ID_VIEW_QUERY);
}

// Leaving the screen stops Auto, stops the row blink and ends link mode, so none of them carries
// on in the background.
void CDovaneItemEdit::OnActivateView(bool active)
{
    if (!active) {
        StopAuto();
        StopRowBlink();
        EndLinkMode();
    }
    CDovaneEdit::OnActivateView(active);
}

// Answers the step question; false when the user cancelled. A failed save throws the edits
// away; with `stopOnFailedSave` it also answers false.
bool CDovaneItemEdit::SettleEdits(bool stopOnFailedSave)
{
    CloseValueEditor();
    if (!IsModified())
        return true;
    // Whether the question is asked at all follows the host's PromptOnSave setting.
    const int answer = AskSaveChanges(PromptOnSave() != 0, kStepQuestion);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES && Save())
        return true;
    // Reached on No, and on Yes when Save failed. Either way the store is reloaded and the edits
    // are gone.
    ThrowEditsAway();
    // No gives true. Yes with a failed save gives false when stopOnFailedSave is set, and true
    // otherwise.
    return !(answer == IDYES && stopOnFailedSave);
}

// Reloads the store and shows the remembered item. The index is clamped to the list, so a
// remembered index of 9 with 4 items shows item 3.
void CDovaneItemEdit::ThrowEditsAway()
{
    SetModified(false);
    store_.LoadItems();
    if (store_.Items().empty()) {
        ClearItemControls();
        EnableEditing(false);
        return;
    }
    const int last = int(store_.Items().size()) - 1;
    store_.ShowItem(std::clamp(store_.RememberedIndex(), 0, last));
    ShowCurrentItem();
    SetModified(false);
}

// ---- Showing the current item ---------------------------------------------------------------------

void CDovaneItemEdit::ShowCurrentItem()
{
    // loading_ stays set while every control is filled, so the description's textChanged does not
    // mark the screen modified.
    loading_ = true;
    const CurrentItem& item = store_.Current();
    identifier_->setText(QString::fromStdString(item.ITEM_IDENTIFIER));
    ShowIdentifierColours();
    // Values and links are read for each item as it is shown. Only the parameter info is kept
    // between items.
    store_.LoadItemValues(item.ITEM_ID);
    FillValueGrid();
    store_.LoadLinks(item.ITEM_ID);
    FillLinkList();
    ShowDescription();
    ShowNoteIndicator();
    // While Auto runs, an item is shown but cannot be edited.
    EnableEditing(!autoRunning_);
    UpdateStepButtons();
    loading_ = false;
    // The beep sounds only on arriving at an item with a note and only if the beep setting is on.
    // Showing the same item again, as after Save's reload, stays silent.
    if (HasNote(item.ITEM_NOTE) && item.ITEM_ID != lastShownId_ && ReadUiSetting(kBeepSetting) != 0)
        QApplication::beep();
    lastShownId_ = item.ITEM_ID;
}

// One row per value record. Both cells carry the record's position in ItemValues, which EditValue
// reads back to find the record.
void CDovaneItemEdit::FillValueGrid()
{
    valueModel_->removeRows(0, valueModel_->rowCount());
    const CValueArray& values = store_.ItemValues();
    for (size_t index = 0; index < values.size(); ++index) {
        const tagVALUE& record = values[index];
        const auto info = params_.find(record.PROPERTY_ID);
        // A value whose parameter is not in params_ shows an empty name.
        auto* name = new QStandardItem(info != params_.end() ? info->second.name : QString());
        // A value the item does not have ("(Blank)", a removed one) shows as empty.
        const bool shown = !IsRemoved(record.state) && record.state != RecordUnchanged;
        // Only alphanumeric records are ever blanked, when their state is removed or unchanged.
        // Numeric and date records show their text in every state.
        auto* value = new QStandardItem(shown || record.TYPE_ID != TYPE_ALPHANUMERIC
                                            ? QString::fromStdString(record.VALUE_ANUM)
                                            : QString());
        name->setData(int(index), kRecordRole);
        value->setData(int(index), kRecordRole);
        valueModel_->appendRow({name, value});
    }
}

// Removed links are left out, and so are links to items that are not in the store's list. Each row
// carries the linked item's list index for FollowLink.
void CDovaneItemEdit::FillLinkList()
{
    linkModel_->removeRows(0, linkModel_->rowCount());
    const QIcon icon = style()->standardIcon(QStyle::SP_ArrowForward);
    for (const tagLINK& link : store_.Links()) {
        if (IsRemoved(link.state))
            continue;
        const int index = store_.FindItemIndex(link.ITEM_LINK_ID);
        if (index < 0)
            continue;
        auto* row = new QStandardItem(
            icon, QString::fromStdString(store_.Items()[size_t(index)].ITEM_IDENTIFIER));
        row->setData(index, kItemIndexRole);
        linkModel_->appendRow(row);
    }
}

void CDovaneItemEdit::ShowDescription()
{
    // The earlier loading_ value is put back afterwards. ShowCurrentItem calls this with loading_
    // already set, while OnExpand calls it with loading_ clear.
    const bool wasLoading = loading_;
    loading_ = true;
    SetDocumentRtf(*description_->document(), store_.GetDescription());
    // Clearing the document's modified flag keeps StoreDescription from writing the text just
    // loaded back as an edit.
    description_->document()->setModified(false);
    loading_ = wasLoading;
}

// A note that HasNote rejects, either empty or "NULL", clears both the indicator text and its
// tooltip.
void CDovaneItemEdit::ShowNoteIndicator()
{
    const std::string& note = store_.Current().ITEM_NOTE;
    const bool attached = HasNote(note);
    noteIndicator_->setText(attached ? tr(kNoteAttached) : QString());
    noteIndicator_->setToolTip(attached ? tr(kNoteTip).arg(QString::fromStdString(note))
                                        : QString());
}

// The identifier box takes the current item's stored text and background colours.
void CDovaneItemEdit::ShowIdentifierColours()
{
    QPalette palette = identifier_->palette();
    palette.setColor(QPalette::Text, ToQColor(store_.Current().textColour));
    palette.setColor(QPalette::Base, ToQColor(store_.Current().backgroundColour));
    identifier_->setPalette(palette);
}

// New depends only on stepping through the whole dataset outside Auto, not on enable. That keeps
// New available when the dataset is empty. Duplicate and Delete also need an item being edited.
void CDovaneItemEdit::EnableEditing(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{identifier_, valueGrid_, expand_, note_,
                                                            description_, linkList_, editLinks_})
        control->setEnabled(enable);
    const bool inDataset = !examineInQuery_ && !autoRunning_;
    new_->setEnabled(inDataset);
    duplicate_->setEnabled(enable && inDataset);
    delete_->setEnabled(enable && inDataset);
    // A disabled description shows the button face instead of the window colour.
    QPalette palette = QApplication::palette(description_);
    if (!enable)
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    description_->setPalette(palette);
}

// Outside Auto and link mode: each step button is on when a step that way is possible, and
// "Auto" when a step in the chosen direction is possible or "Loop" is ticked.
void CDovaneItemEdit::UpdateStepButtons()
{
    // While Auto runs, the settings made by StartAuto are left alone.
    if (autoRunning_)
        return;
    const bool hasItem = store_.Current().index >= 0;
    // In an examined set both directions stay on whenever an item is shown. StepInSet decides at
    // click time whether a step is possible.
    if (examineInQuery_) {
        previous_->setEnabled(hasItem);
        nextItem_->setEnabled(hasItem);
        auto_->setEnabled(hasItem);
        return;
    }
    const bool canForward = hasItem && !store_.IsLastItem();
    const bool canBack = hasItem && !store_.IsFirstItem();
    nextItem_->setEnabled(canForward);
    previous_->setEnabled(canBack);
    // The expression reads reverse ? canBack : (canForward || loop). For example, with Reverse
    // ticked on the first item and Loop off, Auto is off. The next line turns it on when Loop is
    // ticked, whatever the direction.
    auto_->setEnabled(hasItem &&
                      (reverse_->isChecked() ? canBack : canForward || loop_->isChecked()));
    if (hasItem && loop_->isChecked())
        auto_->setEnabled(true);
}

// Empties the controls only. The store and its current item are not touched.
void CDovaneItemEdit::ClearItemControls()
{
    loading_ = true;
    identifier_->clear();
    valueModel_->removeRows(0, valueModel_->rowCount());
    linkModel_->removeRows(0, linkModel_->rowCount());
    description_->clear();
    noteIndicator_->clear();
    noteIndicator_->setToolTip({});
    previous_->setEnabled(false);
    nextItem_->setEnabled(false);
    loading_ = false;
}

// ---- Editing the item -----------------------------------------------------------------------------

void CDovaneItemEdit::OnIdentifierEdited(const QString& typed)
{
    // The identifier goes to the store together with the current note, left unchanged.
    QString text = typed;
    // A text over the limit is cut, and the box shows the cut text.
    if (text.size() > kIdentifierLimit) {
        text = text.left(kIdentifierLimit);
        identifier_->setText(text);
    }
    store_.SetItemText(text.toStdString(), store_.Current().ITEM_NOTE);
    SetModified(true);
}

// The description box's text goes to the store when the user changed it.
void CDovaneItemEdit::StoreDescription()
{
    if (!description_->document()->isModified())
        return;
    // After the write the modified flag is cleared, so a second call writes nothing until the user
    // types again.
    store_.SetDescription(DocumentToRtf(*description_->document()));
    store_.MarkDescriptionChanged();
    description_->document()->setModified(false);
}

// ---- Note and description dialogs ---------------------------------------------------------------

void CDovaneItemEdit::OnNote()
{
    const std::string& current = store_.Current().ITEM_NOTE;
    // A note of "NULL" opens the dialog empty.
    CDovaneNote dialog(HasNote(current) ? QString::fromStdString(current) : QString(), this);
    connect(&dialog, &CDovaneNote::HelpRequested, this, &CDovaneItemEdit::OnHelpTopic);
    // Cancel leaves the note, the modified flag and the indicator unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The identifier is kept and only the note is replaced.
    store_.SetItemText(store_.Current().ITEM_IDENTIFIER, dialog.Note().toStdString());
    SetModified(true);
    ShowNoteIndicator();
}

void CDovaneItemEdit::OnExpand()
{
    // Text typed in the small box reaches the store first, so the larger dialog opens with it.
    StoreDescription();
    CDovaneItemDescr dialog(store_.GetDescription(), this);
    if (dialog.exec() == QDialog::Accepted) {
        store_.SetDescription(dialog.Description());
        store_.MarkDescriptionChanged();
        SetModified(true);
    }
    // The box is filled from the store after either answer. An accepted dialog's text therefore
    // shows at once.
    ShowDescription();
}

// ---- Links ----------------------------------------------------------------------------------------

void CDovaneItemEdit::OnEditLinks()
{
    // Unsaved edits are settled through CanLeave first. If it refuses, the dialog does not open.
    if (!CanLeave(false))
        return;
    CDovaneLinksEditor dialog(store_, this);
    connect(&dialog, &CDovaneLinksEditor::HelpRequested, this, &CDovaneItemEdit::OnHelpTopic);
    const bool kept = dialog.exec() == QDialog::Accepted;
    // The dialog works on the store directly, so the list is refilled whichever way it closed.
    FillLinkList();
    // CanLeave has just left the screen unmodified, so the flag now reflects only whether the
    // dialog was accepted.
    SetModified(kept);
}

void CDovaneItemEdit::FollowLink(int row)
{
    // Links cannot be followed during Auto or from an out-of-range row.
    if (autoRunning_ || row < 0 || row >= linkModel_->rowCount())
        return;
    // The target is read before CanLeave. A Yes there can save and reload, which refills the link
    // list and ends link mode.
    const int target = linkModel_->item(row)->data(kItemIndexRole).toInt();
    if (!CanLeave(PromptOnSave() != 0))
        return;
    // The first link followed remembers the starting item for Return and starts the breadcrumb
    // with its identifier.
    if (!linkMode_) {
        linkMode_ = true;
        returnIndex_ = store_.Current().index;
        breadcrumb_->setText(QString::fromStdString(store_.Current().ITEM_IDENTIFIER));
        for (QWidget* control :
             std::initializer_list<QWidget*>{linkStructureLabel_, breadcrumb_, return_})
            control->show();
    }
    if (!store_.ShowItem(target))
        return;
    ShowCurrentItem();
    // Each hop adds the new identifier, giving a trail such as A->B->C.
    breadcrumb_->setText(breadcrumb_->text() + "->" +
                         QString::fromStdString(store_.Current().ITEM_IDENTIFIER));
    // The cursor moves to the end so that the newest identifier stays in view.
    breadcrumb_->end(false);
    // While examining a query, stepping is switched off in link mode. Return is the way back.
    if (examineInQuery_) {
        previous_->setEnabled(false);
        nextItem_->setEnabled(false);
    }
}

// Goes straight back to the item where link mode began, not one hop back.
void CDovaneItemEdit::OnReturn()
{
    if (!linkMode_)
        return;
    const int index = returnIndex_;
    EndLinkMode();
    if (store_.ShowItem(index))
        ShowCurrentItem();
    UpdateStepButtons();
}

void CDovaneItemEdit::EndLinkMode()
{
    linkMode_ = false;
    returnIndex_ = -1;
    breadcrumb_->clear();
    for (QWidget* control :
         std::initializer_list<QWidget*>{linkStructureLabel_, breadcrumb_, return_})
        control->hide();
}

// ---- Stepping -------------------------------------------------------------------------------------

void CDovaneItemEdit::OnStep(bool forward)
{
    if (!SettleEdits(false))
        return;
    // In an examined set a step stays within the set. If the current item is not in the set, or
    // the set ends in that direction, the step falls back to the store's own order.
    if (examineInQuery_ && StepInSet(forward, false)) {
        UpdateStepButtons();
        return;
    }
    // When the store cannot move, the button for that direction is switched off before the rest
    // are worked out again.
    if (!store_.MoveItem(forward)) {
        (forward ? nextItem_ : previous_)->setEnabled(false);
        UpdateStepButtons();
        return;
    }
    ShowCurrentItem();
}

// ---- New, Duplicate, Delete -----------------------------------------------------------------------

void CDovaneItemEdit::OnNewItem(bool duplicate)
{
    // With true, a Yes whose save fails stops here, so no item is made from unsaved state.
    if (!SettleEdits(true))
        return;
    // Description text still pending in the box goes to the store before the new item is made.
    StoreDescription();
    store_.CreateItem(duplicate);
    // The new or duplicated item counts as an unsaved edit, so leaving or stepping asks about it.
    SetModified(true);
    ShowCurrentItem();
    SetModified(true);
    // The identifier is selected, ready to be typed over.
    identifier_->setFocus();
    identifier_->selectAll();
}

void CDovaneItemEdit::OnDeleteItem()
{
    // Only Yes deletes. No and Cancel both leave the item.
    if (MessageBox(kDeleteQuestion, {}, MB_YESNOCANCEL | MB_ICONQUESTION, this) != IDYES)
        return;
    CloseValueEditor();
    // An item that was never written has no unsaved edits of its own: it is simply dropped.
    const bool unsaved = IsModified() && store_.Current().state != RecordNew;
    // Unsaved edits are settled first. A cancel, or a Yes whose save fails, stops the delete.
    if (unsaved && !SettleEdits(true))
        return;
    const int32_t deletedId = store_.Current().ITEM_ID;
    // A negative result means no item is left to show.
    const int found = store_.DeleteItem(false);
    // The deleted id leaves the examined sets as well.
    if (openedFromQuery_)
        ForgetExaminedItem(deletedId);
    // Without edits of its own and outside an examined query, the deletion is written at once.
    // Otherwise it stays pending and the screen is marked modified.
    if (!unsaved && !examineInQuery_) {
        ShowMessages(store_.SaveItems().Messages(), this);
        SetModified(false);
    } else {
        SetModified(true);
    }
    if (found < 0) {
        ClearItemControls();
        EnableEditing(false);
        auto_->setEnabled(false);
        return;
    }
    // The modified flag worked out above is kept across showing the next item.
    const bool modified = IsModified();
    ShowCurrentItem();
    SetModified(modified);
}

// ---- The value grid's in-place editors ------------------------------------------------------------

void CDovaneItemEdit::EditValue(int row)
{
    // No editor opens during Auto or for a row that is out of range.
    if (autoRunning_ || row < 0 || row >= valueModel_->rowCount())
        return;
    CloseValueEditor();
    const int index = valueModel_->item(row, kValueColumn)->data(kRecordRole).toInt();
    // A copy of the record, so the editor works on the values it had when opened.
    const tagVALUE record = store_.ItemValues()[size_t(index)];
    const auto info = params_.find(record.PROPERTY_ID);
    // A parameter missing from params_ cannot be edited.
    if (info == params_.end())
        return;
    // Types other than these three get no editor.
    switch (record.TYPE_ID) {
    case TYPE_ALPHANUMERIC: EditChoice(row, record, info->second); break;
    case TYPE_NUMERIC: EditNumber(row, record); break;
    case TYPE_DATETIME: EditDate(row, record); break;
    default: break;
    }
}

// The combo lists the parameter's choice texts, starting from the cell's text, and opens its list
// at once.
void CDovaneItemEdit::EditChoice(int row, const tagVALUE& record, const ParamInfo& info)
{
    auto* combo = new CDovaneValueComboBox(info.name);
    valueEditor_ = combo;
    const QModelIndex cell = valueModel_->index(row, kValueColumn);
    combo->StartEdit(info.choiceTexts, cell.data().toString());
    const int32_t propertyId = record.PROPERTY_ID;
    connect(combo, &CDovaneValueComboBox::ChoiceMade, this,
            [this, row, propertyId](int choice, const QString& text) {
                const ParamInfo& param = params_[propertyId];
                // The chosen position maps to the parallel id list. The (Blank) entry's -1 stores
                // an empty text.
                const int32_t id = param.choiceIds[size_t(choice)];
                StoreValue(row, propertyId, id < 0 ? std::string() : text.toStdString(), id);
                CloseValueEditor();
            });
    // A typed text that matches no choice closes the editor first, then becomes a new choice
    // through AddTypedValue.
    connect(combo, &CDovaneValueComboBox::NewValueTyped, this,
            [this, row, propertyId](const QString& text) {
                CloseValueEditor();
                AddTypedValue(row, propertyId, text);
            });
    connect(combo, &CDovaneValueComboBox::EditCancelled, this, &CDovaneItemEdit::CloseValueEditor);
    valueGrid_->PlaceEditorOverCell(combo, cell);
    combo->showPopup();
}

// The box starts from the cell's text. On its end, the text is parsed as a number and stored
// formatted to the parameter's precision.
void CDovaneItemEdit::EditNumber(int row, const tagVALUE& record)
{
    const ParamInfo& info = params_[record.PROPERTY_ID];
    auto* box = new CDovaneValueEditBox(info.name);
    box->setObjectName("valueEditBox");
    valueEditor_ = box;
    const QModelIndex cell = valueModel_->index(row, kValueColumn);
    box->StartEdit(cell.data().toString());
    const int32_t propertyId = record.PROPERTY_ID;
    const int precision = info.precision;
    connect(box, &CDovaneValueEditBox::EditEnded, this,
            [this, row, propertyId, precision](const QString& text) {
                bool isNumber = false;
                const double number = text.toDouble(&isNumber);
                StoreValue(row, propertyId,
                           isNumber ? FormatNumber(number, precision) : std::string());
                CloseValueEditor();
            });
    connect(box, &CDovaneValueEditBox::EditCancelled, this, &CDovaneItemEdit::CloseValueEditor);
    valueGrid_->PlaceEditorOverCell(box, cell);
}

void CDovaneItemEdit::EditDate(int row, const tagVALUE& record)
{
    // The calendar starts at today when the record has no date.
    const QDate start = record.noDate ? QDate::currentDate() : record.VALUE_DATE.ToQDate();
    const std::optional<QDate> chosen = ChooseDate(this, start, params_[record.PROPERTY_ID].name);
    // A cancelled calendar changes nothing.
    if (!chosen)
        return;
    const AutomationDate date = AutomationDate::FromQDate(*chosen);
    // The value is stored both as short date text and as the date itself, with choice 0.
    StoreValue(row, record.PROPERTY_ID, FormatShortDate(date), 0, date);
}

// A typed text that is no choice of the parameter becomes one: it is written to the dataset at
// once, and the item takes it.
void CDovaneItemEdit::AddTypedValue(int row, int32_t propertyId, const QString& text)
{
    CParamStore& params = database_.Params();
    // The text is cut to the combo's limit before it becomes a value.
    const std::string name = CDovaneValueComboBox::CutToLimit(text).toStdString();
    params.LoadValues(propertyId);
    params.AddValue(propertyId, name);
    // If writing the new value fails, the messages are shown and the item's value stays as it was.
    if (const Outcome saved = params.SaveValues(); !saved) {
        ShowMessages(saved.Messages(), this);
        return;
    }
    ParamInfo& info = params_[propertyId];
    // The choice list is read again so that it holds the new value and its id.
    LoadChoices(info, propertyId);
    const int choice = int(info.choiceTexts.indexOf(QString::fromStdString(name)));
    // The new value is looked up by its text. If it is not found, nothing is stored.
    if (choice >= 0)
        StoreValue(row, propertyId, name, info.choiceIds[size_t(choice)]);
}

void CDovaneItemEdit::StoreValue(int row, int32_t propertyId, const std::string& text,
                                 int32_t choice, std::optional<AutomationDate> date)
{
    // The store and the visible cell are changed together, and the screen is marked modified.
    store_.SetItemValue(propertyId, text, choice, date);
    valueModel_->item(row, kValueColumn)->setText(QString::fromStdString(text));
    SetModified(true);
}

void CDovaneItemEdit::CloseValueEditor()
{
    if (!valueEditor_)
        return;
    QWidget* editor = valueEditor_;
    // The pointer is cleared before hiding, so any call that arrives while the editor hides
    // returns at once.
    valueEditor_ = nullptr;
    editor->hide();
    // deleteLater is used because this often runs inside the editor's own signal handlers.
    // Deleting it right away would destroy the object whose signal is still being handled.
    editor->deleteLater();
    valueGrid_->setFocus();
}

// ---- Colours --------------------------------------------------------------------------------------

void CDovaneItemEdit::SetRowColour(COLORREF colour, bool text)
{
    // With no current item, no colour is set.
    if (store_.Current().index < 0)
        return;
    store_.SetItemColour(store_.Current().index, colour, text);
    // The screen's copy of the item takes the colour too, so that the box shows it at once.
    QPalette palette = identifier_->palette();
    // text selects the identifier's text colour. Otherwise the background colour is set.
    palette.setColor(text ? QPalette::Text : QPalette::Base, ToQColor(colour));
    identifier_->setPalette(palette);
    SetModified(true);
    identifier_->update();
}

void CDovaneItemEdit::StartRowBlink()
{
    // No blinking while Auto runs. Each blink starts with the border off.
    if (autoRunning_)
        return;
    blinkOn_ = false;
    StartBlinkTimer();
}

void CDovaneItemEdit::StopRowBlink()
{
    StopBlinkTimer();
    blinkOn_ = false;
    // Stopping also removes any border left from the last blink.
    identifier_->setStyleSheet({});
}

void CDovaneItemEdit::OnBlinkTick()
{
    // Each tick switches the black border on or off, so the box flashes at the blink timer's rate.
    blinkOn_ = !blinkOn_;
    identifier_->setStyleSheet(blinkOn_ ? QStringLiteral("QLineEdit { border: 2px solid black; }")
                                        : QString());
}

// ---- Examine --------------------------------------------------------------------------------------

void CDovaneItemEdit::FillExamineCombo()
{
    // The Examine controls appear only when the screen was opened from a query.
    examineLabel_->setVisible(openedFromQuery_);
    examine_->setVisible(openedFromQuery_);
    if (!openedFromQuery_) {
        // The next visit from a result view starts without a chosen entry again.
        examine_->setCurrentIndex(-1);
        examineInQuery_ = false;
        examineMode_ = 0;
        return;
    }
    // A fourth entry, "Checked items in permutation", exists only while the checked set has items.
    // It is added or removed so that the combo holds 3 or 4 entries.
    const bool hasChecked = !examineSets_.checked.empty();
    if (hasChecked && examine_->count() == 3)
        examine_->addItem(tr("Checked items in permutation"));
    if (!hasChecked && examine_->count() == 4)
        examine_->removeItem(3);
    // Without a valid entry, the permutation entry is chosen and Loop is ticked.
    if (examine_->currentIndex() < 0 || examine_->currentIndex() >= examine_->count()) {
        examine_->setCurrentIndex(2);
        loop_->setChecked(true);
    }
    OnExamineChosen(examine_->currentIndex());
}

void CDovaneItemEdit::OnExamineChosen(int entry)
{
    // Entry 0 steps through the whole dataset. Entry 1 uses the query set, entry 2 the permutation
    // and entry 3 the checked items. Mode 0 serves both entry 0 and the permutation, and
    // examineInQuery_ tells them apart.
    examineInQuery_ = entry > 0;
    examineMode_ = entry == 1 ? 1 : entry == 3 ? 2 : 0;
    // Changing entry can turn New, Duplicate and Delete on or off, so enabling and the step
    // buttons are worked out again.
    EnableEditing(store_.Current().index >= 0 && !autoRunning_);
    UpdateStepButtons();
}

// A deleted item leaves the result's sets too, so stepping through them never meets it.
void CDovaneItemEdit::ForgetExaminedItem(int32_t itemId)
{
    // std::erase removes every occurrence of the id from each set.
    for (std::vector<int32_t>* set :
         {&examineSets_.query, &examineSets_.permutation, &examineSets_.checked})
        std::erase(*set, itemId);
}

const std::vector<int32_t>& CDovaneItemEdit::ExamineSet() const
{
    // Modes 1 and 2 select the query and checked sets. Any other mode uses the permutation.
    switch (examineMode_) {
    case 1: return examineSets_.query;
    case 2: return examineSets_.checked;
    default: return examineSets_.permutation;
    }
}

// One step through the examined set; false when the current item is not in it or the set
// ends that way (without `wrap`).
bool CDovaneItemEdit::StepInSet(bool forward, bool wrap)
{
    const std::vector<int32_t>& set = ExamineSet();
    // The current item is located in the set by its ITEM_ID.
    const auto found = std::find(set.begin(), set.end(), store_.Current().ITEM_ID);
    if (found == set.end())
        return false;
    // For example, with the set [12, 40, 7] and the current item 40, a forward step goes to 7.
    // From 7, a forward step goes to 12 with wrap, and answers false without it.
    long position = long(found - set.begin()) + (forward ? 1 : -1);
    if (position < 0 || position >= long(set.size())) {
        if (!wrap)
            return false;
        position = forward ? 0 : long(set.size()) - 1;
    }
    // An id that is no longer in the store, or an item that cannot be shown, ends the step with
    // false.
    const int index = store_.FindItemIndex(set[size_t(position)]);
    if (index < 0 || !store_.ShowItem(index))
        return false;
    ShowCurrentItem();
    return true;
}

// ---- Auto -----------------------------------------------------------------------------------------

void CDovaneItemEdit::OnAuto()
{
    // Starting Auto first settles unsaved edits. Stopping it asks nothing.
    if (!autoRunning_ && !SettleEdits(false))
        return;
    if (autoRunning_)
        StopAuto();
    else
        StartAuto();
}

void CDovaneItemEdit::StartAuto()
{
    StopRowBlink();
    autoRunning_ = true;
    // Listeners are told whenever autoRunning_ changes, both here and in StopAuto.
    emit colourSupportChanged();
    EnableEditing(false);
    previous_->setEnabled(false);
    nextItem_->setEnabled(false);
    new_->setEnabled(false);
    auto_->setText(tr("Stop"));
    // Auto stays enabled while running, as the Stop button.
    auto_->setEnabled(true);
    // Ticks restart from zero, so the first step waits a full delay.
    ticks_ = 0;
    // The timer's events go to this object's timerEvent.
    autoTimer_.start(kAutoPeriodMs, this);
}

void CDovaneItemEdit::StopAuto()
{
    if (!autoRunning_)
        return;
    autoTimer_.stop();
    autoRunning_ = false;
    emit colourSupportChanged();
    auto_->setText(tr("&Auto"));
    // Editing returns only if an item is shown.
    EnableEditing(store_.Current().index >= 0);
    UpdateStepButtons();
}

void CDovaneItemEdit::SetDelay(int seconds)
{
    // Out-of-range values are clamped. For example, 0 becomes 1 and 15 becomes 10. The slider and
    // label then show the result.
    delay_ = std::clamp(seconds, kMinDelay, kMaxDelay);
    slider_->setValue(delay_);
    delayLabel_->setText(tr("%1 sec").arg(delay_));
}

void CDovaneItemEdit::OnAutoTick()
{
    if (!autoRunning_)
        return;
    // With a delay of 3, ticks 1 and 2 return early and tick 3 steps and resets the count.
    if (++ticks_ < delay_)
        return;
    ticks_ = 0;
    // A step that cannot be made stops Auto.
    if (!AutoStep())
        StopAuto();
}

bool CDovaneItemEdit::AutoStep()
{
    // Reverse sets the direction and Loop sets whether the end of the list wraps around.
    const bool forward = !reverse_->isChecked();
    const bool wrap = loop_->isChecked();
    // While examining a query, Auto steps through the chosen set instead of the whole dataset.
    if (examineInQuery_)
        return StepInSet(forward, wrap);
    if (!store_.StepItem(forward, wrap))
        return false;
    ShowCurrentItem();
    return true;
}

void CDovaneItemEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == autoTimer_.timerId()) {
        OnAutoTick();
        return;
    }
    // Every other timer event goes to the base class's handler.
    CDovaneEdit::timerEvent(event);
}

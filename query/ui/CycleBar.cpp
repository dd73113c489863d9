// The cycle bar: its controls, the handlers of its buttons and combo boxes, and the hand-over
// between the stepping worker and the window thread.
#include "query/ui/CycleBar.h"

#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "query/ui/DovaneComboNameDlg.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {
// The slider runs from 1 to 10, and the wait between automatic steps is baseDelay_ divided by the
// slider value. With the default 5000 ms, speed 1 waits 5000 ms and speed 10 waits 500 ms.
constexpr int kSlowest = 1;
constexpr int kFastest = 10;
// Beyond this many columns a whole cycle takes very long; below the other one it shows little.
constexpr int kManyParameters = 6;
// Auto mode warns when n_ is above kManyParameters or below this value. With 5 parameter columns
// no message appears; with 3 or with 7 one does.
constexpr int kFewParameters = 4;

// Fills the single %d of a message text. For example, kCycleTooManyText with 6 reads "...more than
// 6 parameters selected...".
std::string FormatCount(const char* format, int count)
{
    return QString::asprintf(format, count).toStdString();
}
}  // namespace

// events_ is declared before worker_, so it is already constructed when the worker receives a
// reference to it. The worker's send callback is SendStep, and delay_ is parented to the bar, so
// Qt deletes the timer.
CCycleBar::CCycleBar(ICycleHost& host, QWidget* parent)
    : QWidget(parent), host_(host), delay_(new QTimer(this)),
      worker_(std::make_unique<CCycleWorker>(events_,
                                             [this](const CycleStep& step) { SendStep(step); }))
{
    setObjectName("cycleBar");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // a bar: as high as its controls
    setAccessibleName(tr("Cycle toolbar"));
    BuildControls();
    // Each shown step starts the timer once, and each timeout sets the step event once, so the
    // worker advances by exactly one step per delay.
    delay_->setSingleShot(true);
    connect(delay_, &QTimer::timeout, this, &CCycleBar::OnDelayElapsed);
    // Restart asks the host for the column count, speed, order and saved permutations, so the host
    // must be able to answer while the bar is being built.
    Restart();
}

// The worker thread is stopped and joined here, before events_ and worker_ are destroyed and while
// a blocked SendStep can still reach this object.
CCycleBar::~CCycleBar() { StopCycle(); }

// ---- Controls -------------------------------------------------------------------------------------

void CCycleBar::BuildControls()
{
    speed_ = new QSlider(Qt::Horizontal, this);
    speed_->setRange(kSlowest, kFastest);
    speed_->setTickInterval(1);
    speed_->setPageStep(1);
    speed_->setTickPosition(QSlider::TicksBelow);
    speed_->setFixedWidth(110);
    speed_->setToolTip(QString::fromLatin1(kCycleSpeedTip));
    speed_->setAccessibleName(QString::fromLatin1(kCycleSpeedTip));

    counter_ = new QLabel(this);
    counter_->setObjectName("counter");
    counter_->setFrameShape(QFrame::StyledPanel);
    counter_->setAlignment(Qt::AlignCenter);
    // The width is measured on "000 / 000" plus 8 pixels, so counts up to three digits on each
    // side fit without the bar changing width.
    counter_->setMinimumWidth(
        counter_->fontMetrics().horizontalAdvance(QStringLiteral("000 / 000")) + 8);
    counter_->setMargin(2);

    sourceBox_ = new QComboBox(this);
    // Each entry's item data holds the enum value, and the activated handlers read that data
    // rather than the entry's position.
    sourceBox_->addItem(tr("All"), int(CycleSource::All));
    sourceBox_->addItem(tr("Saved"), int(CycleSource::Saved));

    modeBox_ = new QComboBox(this);
    modeBox_->addItem(tr("Manual"), int(Mode::Manual));
    modeBox_->addItem(tr("Auto"), int(Mode::Auto));

    savedBox_ = new QComboBox(this);
    savedBox_->setMinimumContentsLength(16);
    savedBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    buttons_ = new QToolBar(this);
    buttons_->setObjectName("cycleButtons");
    buttons_->setIconSize(QSize(22, 22));
    // Each button's command id is stored as its action data. Button(), EnableButton and RunCommand
    // find buttons only through that data.
    AddButton(ID_CYCLE_START, "Start", "media-playback-start", QStyle::SP_MediaPlay);
    AddButton(ID_CYCLE_STOP, "Stop", "media-playback-stop", QStyle::SP_MediaStop);
    AddButton(ID_CYCLE_PREVIOUS, "Previous", "media-skip-backward", QStyle::SP_MediaSkipBackward);
    AddButton(ID_CYCLE_NEXT, "Next", "media-skip-forward", QStyle::SP_MediaSkipForward);
    AddButton(ID_CYCLE_RESET, "Reset", "go-first", QStyle::SP_MediaSeekBackward);
    AddButton(ID_CYCLE_ADD, "Add permutation", "list-add", QStyle::SP_DialogSaveButton);
    AddButton(ID_CYCLE_DELETE, "Delete permutation", "list-remove", QStyle::SP_TrashIcon);

    // Each combo box has its label: a screen reader names a combo box by it (and by its text).
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(speed_);
    layout->addWidget(counter_);
    // The & in each caption gives a mnemonic that moves focus to the label's buddy combo box.
    for (const auto& [caption, box] :
         {std::pair{tr("&Cycle:"), sourceBox_}, std::pair{tr("St&ep:"), modeBox_},
          std::pair{tr("&Saved:"), savedBox_}}) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
    }
    layout->addWidget(buttons_);
    layout->addStretch(1);

    // activated is emitted only when the user picks an entry. The setCurrentIndex calls in
    // Restart, FallBackToAll and SelectSaved therefore never re-enter these handlers.
    connect(modeBox_, &QComboBox::activated, this,
            [this](int entry) { OnModeChosen(modeBox_->itemData(entry).toInt()); });
    connect(sourceBox_, &QComboBox::activated, this,
            [this](int entry) { OnSourceChosen(sourceBox_->itemData(entry).toInt()); });
    connect(savedBox_, &QComboBox::activated, this, &CCycleBar::OnSavedChosen);
    // valueChanged also fires on programmatic changes, which is why Restart blocks the slider's
    // signals while it sets the stored speed.
    connect(speed_, &QSlider::valueChanged, this, &CCycleBar::OnSpeedChanged);
}

// A button shows the theme's icon, else the style's: never a blank button.
QAction* CCycleBar::AddButton(int command, const char* text, const char* themeIcon,
                              int standardIcon)
{
    // fromTheme returns a null icon when the theme has no such name, and the style's standard
    // pixmap fills that case.
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeIcon));
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::StandardPixmap(standardIcon));
    QAction* button = buttons_->addAction(icon, tr(text));
    button->setData(command);
    button->setToolTip(tr(text));
    // A tool bar's buttons take no focus of their own; these have no menu item, so Tab must
    // reach them.
    buttons_->widgetForAction(button)->setFocusPolicy(Qt::TabFocus);
    connect(button, &QAction::triggered, this, [this, command] { RunCommand(command); });
    return button;
}

// Searches the bar's actions linearly by their data; returns null when no button carries the
// command.
QAction* CCycleBar::Button(int command) const
{
    for (QAction* button : buttons_->actions()) {
        if (button->data().toInt() == command)
            return button;
    }
    return nullptr;
}

void CCycleBar::EnableButton(int command, bool enable)
{
    if (QAction* button = Button(command))
        button->setEnabled(enable);
}

bool CCycleBar::IsCommandEnabled(int command) const
{
    const QAction* button = Button(command);
    return button && button->isEnabled();
}

// A known but disabled command does nothing and still returns true; an unknown command finds no
// button and returns false. For example, Stop while it is disabled returns true without stopping
// anything.
bool CCycleBar::RunCommand(int command)
{
    if (!IsCommandEnabled(command))
        return Button(command) != nullptr;
    switch (command) {
    case ID_CYCLE_START: Start(); break;
    case ID_CYCLE_STOP: Stop(); break;
    case ID_CYCLE_PREVIOUS: Step(false); break;
    case ID_CYCLE_NEXT: Step(true); break;
    case ID_CYCLE_RESET: Reset(); break;
    case ID_CYCLE_ADD: AddPermutation(); break;
    case ID_CYCLE_DELETE: DeletePermutation(); break;
    default: return false;
    }
    // Emitted after every executed command, since each one may change which controls are enabled.
    emit stateChanged();
    return true;
}

// Used when the list has no parameter columns, so nothing can be cycled.
void CCycleBar::DisableEverything()
{
    for (QAction* button : buttons_->actions())
        button->setEnabled(false);
    for (QWidget* control :
         std::initializer_list<QWidget*>{speed_, sourceBox_, modeBox_, savedBox_})
        control->setEnabled(false);
}

// ---- Shared steps ------------------------------------------------------------------------------------

int CCycleBar::ParameterCount() const { return host_.Engine().ParameterColumnCount(); }

PermutationOrder CCycleBar::ShownOrder() const { return host_.ListOrder(); }

CPermutations& CCycleBar::Saved() const { return host_.Engine().Permutations(); }

// Re-sorting loses the check marks: an arrangement already shown is left as it is.
bool CCycleBar::Show(const PermutationOrder& order)
{
    if (order == ShownOrder())
        return true;
    return host_.ApplyOrder(order);
}

int64_t CCycleBar::TotalOfSource() const
{
    // All counts every arrangement of n_ columns through PermutationTotal; Saved counts only the
    // saved permutations that are not removed.
    return source_ == CycleSource::All ? PermutationTotal(n_) : Saved().LiveCount();
}

// The query's saved permutations read again, their names in "Saved:" (item data = index).
void CCycleBar::ReloadSaved()
{
    // Removed entries are skipped, so a box position can differ from the entry's index in Saved().
    // For example, entries 0 (live), 1 (removed) and 2 (live) give two box rows with data 0 and 2.
    // No entry is left chosen, and callers select one again.
    Saved().LoadPermutations(host_.CurrentQueryId());
    savedBox_->clear();
    const std::vector<tagCOMBO>& saved = Saved().Saved();
    for (int i = 0; i < int(saved.size()); ++i) {
        if (!IsRemoved(saved[size_t(i)].state))
            savedBox_->addItem(QString::fromStdString(saved[size_t(i)].COMBO_NAME), i);
    }
    savedBox_->setCurrentIndex(-1);
}

// findData returns -1 for an index not in the box, which clears the choice.
void CCycleBar::SelectSaved(int index) { savedBox_->setCurrentIndex(savedBox_->findData(index)); }

// The shown arrangement's name is chosen in "Saved:" when it was saved; Add only offers to
// save an arrangement that is not, and not while the cycle runs on.
void CCycleBar::UpdateSavedSelection()
{
    const int found = Saved().FindSaved(ShownOrder());
    if (found >= 0) {
        SelectSaved(found);
        EnableButton(ID_CYCLE_ADD, false);
    } else {
        savedBox_->setCurrentIndex(-1);
        EnableButton(ID_CYCLE_ADD, source_ == CycleSource::All && !running_);
    }
    // Delete needs both a live saved permutation and a chosen entry.
    EnableButton(ID_CYCLE_DELETE, Saved().LiveCount() > 0 && savedBox_->currentIndex() >= 0);
}

// "%d / %d" and the buttons that depend on the number.
void CCycleBar::UpdateCounter()
{
    // number_ is clamped so the counter never passes the total. With total_ 24, number_ 0 shows "1
    // / 24" and number_ 24 shows "24 / 24".
    const int64_t shown = std::min(number_, total_ - 1) + 1;
    counter_->setText(QString::asprintf(kCycleCounterFormat, int(shown), int(total_)));
    if (mode_ == Mode::Auto) {
        // Stop has nothing to stop unless the cycle runs.
        EnableButton(ID_CYCLE_STOP, running_ && total_ != 1);
        return;
    }
    EnableButton(ID_CYCLE_STOP, false);
    EnableButton(ID_CYCLE_RESET, number_ != 0);
    EnableButton(ID_CYCLE_NEXT, total_ != 1);
    EnableButton(ID_CYCLE_PREVIOUS, total_ != 1);
}

void CCycleBar::FallBackToAll()
{
    // Setting the box programmatically does not emit activated, so OnSourceChosen is not re-run;
    // callers update total_ and the counter themselves.
    source_ = CycleSource::All;
    sourceBox_->setCurrentIndex(sourceBox_->findData(int(CycleSource::All)));
}

// The first arrangement: ascending positions, or the first saved permutation.
void CCycleBar::RewindToFirst(PermutationOrder& order)
{
    if (source_ == CycleSource::All) {
        // The ascending order is the first arrangement in lexicographic order; for example {3, 1,
        // 2} becomes {1, 2, 3}.
        std::sort(order.begin(), order.end());
        return;
    }
    const std::vector<tagCOMBO>& saved = Saved().Saved();
    // The first saved permutation that is not removed is applied; with none, order is left
    // unchanged.
    for (int i = 0; i < int(saved.size()); ++i) {
        if (!IsRemoved(saved[size_t(i)].state)) {
            Saved().ApplyPermutation(i, n_, order);
            return;
        }
    }
}

// ---- The list and the user ------------------------------------------------------------------------

void CCycleBar::Restart()
{
    // Any cycle is ended before the refilled list is read, so the worker never re-sorts it during
    // the restart.
    StopCycle();
    n_ = ParameterCount();
    {
        const QSignalBlocker quiet(speed_);
        speed_->setValue(std::clamp(host_.CycleSpeed(), kSlowest, kFastest));
    }
    source_ = CycleSource::All;
    mode_ = Mode::Manual;
    sourceBox_->setCurrentIndex(0);
    modeBox_->setCurrentIndex(0);
    // A finished flag left from an earlier run would make the next Start rewind instead of
    // continuing from the shown arrangement.
    events_.finished.Reset();
    number_ = PermutationNumber(ShownOrder());
    total_ = PermutationTotal(n_);
    // Shows only the number until OnSourceChosen calls UpdateCounter; with no parameter columns it
    // stays this way.
    counter_->setText(QString::number(number_ + 1));
    if (n_ == 0) {
        DisableEverything();
        emit stateChanged();
        return;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{sourceBox_, modeBox_, savedBox_})
        control->setEnabled(true);
    OnModeChosen(int(Mode::Manual));
    OnSourceChosen(int(CycleSource::All));
}

void CCycleBar::OrderChangedByUser()
{
    // While running, the worker's own re-sorts are handled by ShowStep, and with no columns there
    // is no number to follow.
    if (running_ || n_ == 0)
        return;
    if (source_ == CycleSource::All) {
        number_ = PermutationNumber(ShownOrder());
        UpdateSavedSelection();
    } else if (const int found = Saved().FindSaved(ShownOrder()); found >= 0) {
        number_ = found;
        SelectSaved(found);
    } else {
        savedBox_->setCurrentIndex(-1);
    }
    UpdateCounter();
    emit stateChanged();
}

void CCycleBar::OnModeChosen(int mode)
{
    mode_ = Mode(mode);
    if (mode_ == Mode::Auto) {
        // The warnings only inform the user; the mode is switched either way.
        if (n_ > kManyParameters)
            MessageBox(FormatCount(kCycleTooManyText, kManyParameters), {}, MB_OK, this);
        else if (n_ < kFewParameters)
            MessageBox(FormatCount(kCycleTooFewText, kFewParameters), {}, MB_OK, this);
        speed_->setEnabled(true);
        EnableButton(ID_CYCLE_START, true);
        // In Auto mode only Start is enabled until a run begins.
        for (int command : {ID_CYCLE_STOP, ID_CYCLE_NEXT, ID_CYCLE_PREVIOUS, ID_CYCLE_ADD,
                            ID_CYCLE_DELETE, ID_CYCLE_RESET})
            EnableButton(command, false);
    } else {
        speed_->setEnabled(false);
        EnableButton(ID_CYCLE_START, false);
        EnableButton(ID_CYCLE_STOP, false);
        UpdateSavedSelection();
        UpdateCounter();
    }
    emit stateChanged();
}

void CCycleBar::OnSourceChosen(int source)
{
    const CycleSource previous = source_;
    source_ = CycleSource(source);
    ReloadSaved();
    // When no saved permutation is live, the source falls back to All. The All branch below then
    // runs, because source_ has changed.
    if (source_ == CycleSource::Saved) {
        if (Saved().LiveCount() == 0) {
            FallBackToAll();
        } else {
            PermutationOrder order = ShownOrder();
            RewindToFirst(order);
            number_ = 0;
            Show(order);
            SelectSaved(Saved().Current());
            EnableButton(ID_CYCLE_ADD, false);
            EnableButton(ID_CYCLE_DELETE, true);
        }
    }
    if (source_ == CycleSource::All) {
        // Under Saved, number_ held a saved index, so the lexicographic number is recomputed only
        // on that switch.
        if (previous == CycleSource::Saved)
            number_ = PermutationNumber(ShownOrder());
        // The reload emptied the choice in "Saved:": find it again.
        UpdateSavedSelection();
    }
    total_ = TotalOfSource();
    UpdateCounter();
    emit stateChanged();
}

void CCycleBar::OnSavedChosen(int entry)
{
    const int index = savedBox_->itemData(entry).toInt();
    // If the user's pending edits are not saved, the box returns to the current saved entry and
    // the list is left unchanged.
    if (!host_.OfferToSavePendingEdits()) {
        SelectSaved(Saved().Current());
        return;
    }
    PermutationOrder order = ShownOrder();
    // Only a result of 1 counts as applied, and only then is the list re-sorted.
    const bool applied = Saved().ApplyPermutation(index, n_, order) == 1;
    if (applied)
        Show(order);
    // Under Saved the number is the chosen index. Under All it is the lexicographic number of the
    // order now shown, and Add and Delete follow whether a saved entry was applied.
    if (source_ == CycleSource::Saved) {
        if (applied)
            number_ = index;
    } else {
        EnableButton(ID_CYCLE_ADD, !applied);
        EnableButton(ID_CYCLE_DELETE, applied);
        number_ = PermutationNumber(ShownOrder());
    }
    UpdateCounter();
    emit stateChanged();
}

// The host keeps the speed. ShowStep reads the slider at each step, so a change takes effect from
// the next delay.
void CCycleBar::OnSpeedChanged(int speed) { host_.SetCycleSpeed(speed); }

// ---- Manual stepping -------------------------------------------------------------------------------

void CCycleBar::Step(bool forward)
{
    EnableButton(ID_CYCLE_RESET, true);
    if (mode_ != Mode::Manual)
        return;
    if (!host_.OfferToSavePendingEdits())
        return;
    PermutationOrder order = ShownOrder();
    bool moved = false;
    // Moving needs both a 0 from NextSaved/PreviousSaved and a 1 from ApplyPermutation. Otherwise
    // the order and number stay as they were.
    if (source_ == CycleSource::Saved) {
        CPermutations& saved = Saved();
        if ((forward ? saved.NextSaved() : saved.PreviousSaved()) == 0 &&
            saved.ApplyPermutation(saved.Current(), n_, order) == 1) {
            number_ = saved.Current();
            moved = true;
        }
    } else if ((forward ? NextPermutation(n_, order) : PreviousPermutation(n_, order)) == 0) {
        number_ += forward ? 1 : -1;
        moved = true;
    }
    if (moved) {
        Show(order);
        if (source_ == CycleSource::All)
            UpdateSavedSelection();
        else
            SelectSaved(int(number_));
    }
    UpdateCounter();
}

void CCycleBar::Reset()
{
    if (!host_.OfferToSavePendingEdits())
        return;
    number_ = 0;
    PermutationOrder order = ShownOrder();
    RewindToFirst(order);
    Show(order);
    if (source_ == CycleSource::All)
        UpdateSavedSelection();
    else
        SelectSaved(Saved().Current());
    UpdateCounter();
    // After a reset number_ is 0, so there is nothing left to reset and no run to stop.
    EnableButton(ID_CYCLE_RESET, false);
    EnableButton(ID_CYCLE_STOP, false);
}

// ---- Automatic stepping -------------------------------------------------------------------------------

void CCycleBar::Start()
{
    if (mode_ != Mode::Auto || running_)
        return;
    if (!host_.OfferToSavePendingEdits())
        return;
    EndWorker();  // a worker that finished on its own has gone; its thread is joined here
    // A stop event left set from the previous run would make ShowStep drop every step. The step
    // event is cleared so the worker waits for the first delay.
    events_.stop.Reset();
    events_.step.Reset();
    for (QWidget* control : std::initializer_list<QWidget*>{sourceBox_, modeBox_, savedBox_})
        control->setEnabled(false);
    EnableButton(ID_CYCLE_START, false);
    EnableButton(ID_CYCLE_STOP, true);
    EnableButton(ID_CYCLE_RESET, false);
    running_ = true;
    if (source_ == CycleSource::All)
        EnableButton(ID_CYCLE_ADD, false);
    else
        EnableButton(ID_CYCLE_DELETE, true);

    PermutationOrder order = ShownOrder();
    // A set finished flag means the previous run reached its end, so this run begins again from
    // the first arrangement.
    if (events_.finished.IsSet()) {
        events_.finished.Reset();
        number_ = 0;
        RewindToFirst(order);
    }
    worker_->Start(n_, order, source_, Saved());
    // Shows the starting arrangement without counting it (moved is false) and starts the first
    // delay.
    ShowStep({order, Saved().Current(), false});
}

void CCycleBar::Stop()
{
    // The worker is ended before the timer stops, so no further step is released to it.
    EndWorker();
    delay_->stop();
    running_ = false;
    sourceBox_->setEnabled(true);
    modeBox_->setEnabled(true);
    EnableButton(ID_CYCLE_START, true);
    UpdateCounter();
    EnableButton(ID_CYCLE_STOP, false);
    EnableButton(ID_CYCLE_RESET, number_ != 0);
    // Re-enables Add under All or Delete under Saved, whichever Start had turned off or kept on.
    EnableButton(source_ == CycleSource::All ? ID_CYCLE_ADD : ID_CYCLE_DELETE, true);
    savedBox_->setEnabled(true);
}

// A bar that is not running may still hold a worker thread that ended on its own and has not been
// joined.
void CCycleBar::StopCycle()
{
    if (running_)
        Stop();
    else
        EndWorker();
}

// On the worker thread: hand the step to the window thread and wait until it is shown.
void CCycleBar::SendStep(const CycleStep& step)
{
    // The worker thread blocks until ShowStep has returned on the window thread. A blocking queued
    // call made from the window thread itself would deadlock, so only the worker uses this.
    QMetaObject::invokeMethod(
        this, [this, step] { ShowStep(step); }, Qt::BlockingQueuedConnection);
}

// On the window thread, while the worker waits in its send: show the step, then give the worker
// its next step after the delay. A step that arrives while the cycle is being stopped is
// dropped.
void CCycleBar::ShowStep(const CycleStep& step)
{
    // Stopping also delivers pending sends from within EndWorker. Such a step is ignored, so
    // nothing is shown or counted.
    if (events_.stop.IsSet())
        return;
    // A cell edited while the cycle runs would be lost by the re-sort: settle it first (the
    // worker waits meanwhile).
    if (step.moved && !host_.OfferToSavePendingEdits()) {
        events_.step.Reset();
        // The step is neither shown nor counted, and the delay starts again as after a shown step.
        // std::max keeps a slider value of 0 from dividing by zero; for example, 5000 / 5 waits
        // 1000 ms.
        delay_->start(baseDelay_ / std::max(speed_->value(), kSlowest));
        return;
    }
    if (step.moved)
        number_ = source_ == CycleSource::All ? number_ + 1 : step.savedIndex;
    Show(step.order);
    if (source_ == CycleSource::All) {
        UpdateSavedSelection();
    } else if (step.savedIndex >= 0) {
        PermutationOrder shown = ShownOrder();
        Saved().ApplyPermutation(step.savedIndex, n_, shown);
        SelectSaved(step.savedIndex);
    }
    UpdateCounter();
    // Once finished is set, the controls return to their stopped state here instead of waiting for
    // Stop.
    if (events_.finished.IsSet()) {
        running_ = false;
        delay_->stop();
        savedBox_->setEnabled(true);
        EnableButton(ID_CYCLE_STOP, false);
        EnableButton(ID_CYCLE_START, true);
        sourceBox_->setEnabled(true);
        modeBox_->setEnabled(true);
        EnableButton(source_ == CycleSource::All ? ID_CYCLE_ADD : ID_CYCLE_DELETE, true);
        // The worker ends once this send returns; its thread is joined right after.
        QMetaObject::invokeMethod(this, &CCycleBar::EndWorker, Qt::QueuedConnection);
    } else {
        // The step event is cleared before the timer starts, so the worker waits the full delay
        // before its next step.
        events_.step.Reset();
        delay_->start(baseDelay_ / std::max(speed_->value(), kSlowest));
    }
    emit stateChanged();
}

// Each timeout releases the waiting worker for exactly one step.
void CCycleBar::OnDelayElapsed() { events_.step.Set(); }

// Ends the worker's thread. A send it is blocked in is let through (and dropped) meanwhile, so
// the window thread never waits on a worker that waits on the window thread.
void CCycleBar::EndWorker()
{
    // The callback delivers this bar's queued meta-calls, including a pending blocking ShowStep,
    // while the worker is being stopped.
    worker_->Stop([this] { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); });
}

void CCycleBar::AddPermutation()
{
    // Saving is only offered when cycling through all arrangements and there are columns to
    // arrange.
    if (source_ != CycleSource::All || n_ == 0)
        return;
    // The dialog receives the names now listed in "Saved:".
    QStringList names;
    for (int entry = 0; entry < savedBox_->count(); ++entry)
        names.append(savedBox_->itemText(entry));
    CDovaneComboNameDlg dialog(names, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int32_t queryId = host_.CurrentQueryId();
    // The stored list is read again before the new entry is added, and again after the save so the
    // box shows what was written.
    ReloadSaved();
    Saved().AddPermutation(ShownOrder(), queryId, dialog.Name().toStdString());
    const Outcome saved = Saved().SavePermutations(queryId);
    ShowMessages(saved.Messages(), this);
    ReloadSaved();
    // After a successful save, the box's last entry is chosen as the newly added permutation.
    // Otherwise the choice follows the shown order.
    if (saved && savedBox_->count() > 0) {
        savedBox_->setCurrentIndex(savedBox_->count() - 1);
        Saved().FindSaved(ShownOrder());
        EnableButton(ID_CYCLE_ADD, false);
        EnableButton(ID_CYCLE_DELETE, true);
    } else {
        UpdateSavedSelection();
    }
}

void CCycleBar::DeletePermutation()
{
    // The worker steps its own copy of the saved permutations: it must not show one that is gone.
    if (running_)
        Stop();
    CPermutations& saved = Saved();
    const int current = saved.Current();
    // With no current saved permutation there is nothing to delete.
    if (current < 0)
        return;
    const int32_t queryId = host_.CurrentQueryId();
    saved.DeletePermutation(current);
    ShowMessages(saved.SavePermutations(queryId).Messages(), this);
    ReloadSaved();
    if (source_ == CycleSource::All) {
        EnableButton(ID_CYCLE_ADD, true);
        EnableButton(ID_CYCLE_DELETE, false);
        return;
    }
    // When the last live permutation is gone, the bar returns to All with the lexicographic number
    // of the order shown.
    if (saved.LiveCount() == 0) {
        number_ = PermutationNumber(ShownOrder());
        FallBackToAll();
        UpdateSavedSelection();
    } else {
        // The bar moves to the preceding index, or to 0 when the first one was deleted; for
        // example, deleting index 2 shows index 1.
        const int next = current > 0 ? current - 1 : 0;
        PermutationOrder order = ShownOrder();
        if (saved.ApplyPermutation(next, n_, order) == 1)
            Show(order);
        number_ = next;
        SelectSaved(next);
    }
    // Under Saved the total shrinks by the deleted entry, and the counter is refreshed.
    total_ = TotalOfSource();
    UpdateCounter();
}

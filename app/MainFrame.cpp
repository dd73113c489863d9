/*
 * The main window of the program: it keeps a stack of screens (the start screen, then the six that
 * AddScreens adds) with one of them active, and resolves each command to an action, looking first
 * at the active screen, then at the frame's own commands, then the application's, then any other
 * screen's. As an observer of the database it keeps the title, the read-only notice and the
 * dataset commands in step with opening and closing. Leaving a screen or closing the window asks
 * the active screen first; a running query is given up before the step is tried again. While a
 * long run shows the busy indicator, an event filter on the whole application holds back user
 * input. It also opens the item import dialog, exports items to CSV, and handles the colour popup,
 * dropped dataset files and hand-overs from other copies.
 */
#include "app/MainFrame.h"

#include "app/Commands.h"
#include "app/DovaneApp.h"
#include "app/DovaneDoc.h"
#include "app/DovaneOptions.h"
#include "app/FrameToolBars.h"
#include "app/HelpWindow.h"
#include "app/ImportItemsDialog.h"
#include "app/MenuResources.h"
#include "cli/ItemsCsv.h"
#include "cli/OutputTarget.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/WindowMessage.h"
#include "query/ui/DovaneQueryView.h"
#include "query/ui/QueryIndex.h"
#include "reports/ui/DovaneReportView.h"
#include "reports/ui/ReportCommand.h"
#include "screens/CommandTable.h"
#include "screens/DovaneItemEdit.h"
#include "screens/DovaneMainScreenView.h"
#include "screens/DovaneParamEdit.h"
#include "screens/DovaneQueryEdit.h"
#include "screens/DovaneValueEdit.h"
#include "widgets/AdvCalendar.h"
#include "widgets/ColourPopup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Shown by GoToScreen when a screen is asked for while no dataset is open.
constexpr const char* kNoDatasetText = "No dataset is opened";
// The colour the colour popup opens with, packed by RGB from red, green and blue.
const COLORREF kPopupStartColour = RGB(100, 200, 200);

}  // namespace

// active_ starts as the start screen, so it is never null. The other screen pointers stay null
// until AddScreens, and BackToStartScreen dereferences queryView_, so it needs AddScreens to have
// run.
CMainFrame::CMainFrame(CDovaneApp& app, CDovaneDoc& doc)
    : app_(app), doc_(doc), screens_(new QStackedWidget(this)), start_(new CDovaneMainScreenView),
      active_(start_)
{
    setObjectName("mainframe");
    setWindowIcon(QIcon(QStringLiteral(":/images/tavrin.svg")));
    mainTitle_ = QStringLiteral("Tavrin");
    setWindowTitle(mainTitle_);

    // The frame commands must exist first: the toolbars and AddKeysToWindow find them through
    // CommandAction, and UpdateDatasetCommands reads them with actions_.at, which throws for a
    // command not added.
    AddFrameCommands();
    // The toolbars get a lookup instead of fixed actions, so PlaceActions can later pick up
    // whichever screen is active.
    toolBars_ = std::make_unique<CFrameToolBars>(
        this, [this](int command) { return CommandAction(command); });
    AddKeysToWindow();
    connect(&app_.RecentFiles(), &CRecentFileList::changed, this, &CMainFrame::PlaceRecentFiles);
    auto* ready = new QLabel(tr("Ready"), this);
    statusBar()->addWidget(ready, 1);
    AddBusyIndicator();
    datasetAccess_ = new QLabel(this);
    datasetAccess_->setObjectName(QStringLiteral("datasetAccess"));
    datasetAccess_->hide();
    statusBar()->addPermanentWidget(datasetAccess_);

    start_->SetHost(this);
    screens_->addWidget(start_);
    setCentralWidget(screens_);
    setAcceptDrops(true);

    // CanLeave receives promptOnSave_ != 0 as its prompt flag; OpenOptions hands the options
    // dialog its address, so a change made there takes effect at once.
    promptOnSave_ = ReadUiSetting(kPromptOnSaveSetting);
    LoadScreenMenu(IDR_MAINFRAME);
    // This gives the frame the DatasetOpening, DatasetOpened and DatasetClosed calls; the
    // destructor removes it again.
    TheDatabase().AddObserver(this);
    UpdateDatasetCommands();
    UpdateSampleCommand();

    // The minimum height leaves room for the title bar: with a 30 px title bar it is 480 - 30 =
    // 450.
    const int captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    setMinimumSize(640, 480 - captionHeight);
    resize(980, 700);
    // Centres the window on the primary screen's usable area; with no primary screen the window
    // stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

CMainFrame::~CMainFrame()
{
    // The screens go after the frame's own parts: nothing they say reaches the frame then.
    for (CDovaneScreenView* screen : Screens())
        disconnect(screen, nullptr, this, nullptr);
    // The frame stops observing the database before the document compacts the dataset.
    TheDatabase().RemoveObserver(this);
    doc_.CompactDataset();
}

// ---- Screens ------------------------------------------------------------------------------------

void CMainFrame::AddScreens(CDovaneParamEdit* params, CDovaneValueEdit* values,
                            CDovaneItemEdit* items, CDovaneQueryEdit* queryEdit,
                            CDovaneQueryView* queryView, CDovaneReportView* report)
{
    params_ = params;
    values_ = values;
    items_ = items;
    queryEdit_ = queryEdit;
    queryView_ = queryView;
    report_ = report;
    // This order sets the stack's pages after the start screen: parameters, items, values, query
    // view, query editor, report.
    for (CDovaneScreenView* screen :
         {static_cast<CDovaneScreenView*>(params_), static_cast<CDovaneScreenView*>(items_),
          static_cast<CDovaneScreenView*>(values_), static_cast<CDovaneScreenView*>(queryView_),
          static_cast<CDovaneScreenView*>(queryEdit_), static_cast<CDovaneScreenView*>(report_)}) {
        screen->SetHost(this);
        screens_->addWidget(screen);
    }
    // A change of colour support matters only on the shown screen; a hidden screen's change is
    // taken up when SwitchScreen calls UpdateColourCommands.
    for (CDovaneScreenView* screen : Screens())
        connect(screen, &CDovaneScreenView::colourSupportChanged, this, [this, screen] {
            if (screen == active_)
                UpdateColourCommands();
        });
    screens_->setCurrentWidget(active_);
    // The screens' actions now stand on the buttons and menu items of their commands.
    toolBars_->PlaceActions();
    // The menu is rebuilt from the same resource, so its items now resolve to the screens' actions
    // through CommandAction.
    LoadScreenMenu(menu_);
}

QList<CDovaneScreenView*> CMainFrame::Screens() const
{
    // The start screen comes first, then the added screens in a fixed order; screens not yet added
    // are left out. The destructor and CommandAction's last fallback both walk this list.
    QList<CDovaneScreenView*> screens{start_};
    for (CDovaneScreenView* screen :
         {static_cast<CDovaneScreenView*>(params_), static_cast<CDovaneScreenView*>(values_),
          static_cast<CDovaneScreenView*>(items_), static_cast<CDovaneScreenView*>(queryEdit_),
          static_cast<CDovaneScreenView*>(queryView_), static_cast<CDovaneScreenView*>(report_)})
        if (screen)
            screens.append(screen);
    return screens;
}

CDovaneEdit* CMainFrame::ActiveEdit() const { return qobject_cast<CDovaneEdit*>(active_); }

CDovaneScreenView* CMainFrame::ScreenOfCommand(int screenCommand) const
{
    // Only these four commands lead to a screen; the query view and the report are reached by
    // other paths.
    switch (screenCommand) {
    case ID_PARAMETERS: return params_;
    case ID_VALUES: return values_;
    case ID_ITEMS: return items_;
    case ID_QUERY: return queryEdit_;
    default: return nullptr;
    }
}

bool CMainFrame::IsDatasetOpen() const { return TheDatabase().IsOpen(); }

bool CMainFrame::GoToScreen(int screenCommand)
{
    CDovaneScreenView* target = ScreenOfCommand(screenCommand);
    if (!target)
        return false;
    // A running query cannot be left at once: once the run is given up, GiveUpRunThen calls
    // GoToScreen again with the same command, and this call reports false.
    if (active_ == queryView_ && queryView_->IsRunning()) {
        queryView_->GiveUpRunThen([this, screenCommand] { GoToScreen(screenCommand); });
        return false;
    }
    if (active_ == queryView_) {
        if (!queryView_->ConfirmLeaveQuery() || !queryView_->LeaveScreen())
            return false;
    } else if (CDovaneEdit* edit = ActiveEdit(); edit && !edit->CanLeave(promptOnSave_ != 0)) {
        return false;
    }
    // This runs once leaving was agreed, even when the missing dataset then stops the switch, and
    // the items screen no longer counts as opened from a query.
    queryView_->ResetView();
    items_->SetOpenedFromQuery(false);
    if (!IsDatasetOpen()) {
        MessageBox(kNoDatasetText, {}, MB_OK, this);
        return false;
    }
    ArrangeToolBars(target->Info().toolBar, target->Info().saveCommand);
    SwitchScreen(target);
    // Editor screens read the dataset again every time they are shown; this is what lets
    // ReloadAfterImport reload only the active screen.
    if (auto* edit = qobject_cast<CDovaneEdit*>(target))
        edit->Reload();
    return true;
}

CDovaneScreenView* CMainFrame::SwitchScreen(CDovaneScreenView* view)
{
    CDovaneScreenView* old = active_;
    // Choosing the shown screen only repaints it, and the report screen is not repainted at all;
    // the screen returned is then the same one.
    if (view == old) {
        if (old != report_)
            view->update();
        return old;
    }
    // The old screen is deactivated before the stack changes, and active_ is set before
    // PlaceActions, so the toolbars resolve commands against the new screen.
    old->OnActivateView(false);
    screens_->setCurrentWidget(view);
    active_ = view;
    view->OnActivateView(true);
    toolBars_->PlaceActions();
    UpdateColourCommands();
    view->update();
    return old;
}

void CMainFrame::BackToStartScreen()
{
    queryView_->ResetView();
    // ID_SAVE_HIDDEN puts the hidden, disabled placeholder in the Save button's place, since the
    // start screen saves nothing.
    ArrangeToolBars(ScreenToolBar::None, ID_SAVE_HIDDEN);
    SwitchScreen(start_);
}

// Unlike GoToScreen, this asks nothing of the current screen, and it marks the items screen as
// opened from a query. It returns false only when no dataset is open.
bool CMainFrame::ExamineItems(const ExamineSets& sets)
{
    if (!IsDatasetOpen())
        return false;
    items_->SetExamineSets(sets);
    items_->SetOpenedFromQuery(true);
    ArrangeToolBars(items_->Info().toolBar, items_->Info().saveCommand);
    SwitchScreen(items_);
    items_->Reload();
    return true;
}

void CMainFrame::OpenQueryEditor()
{
    ArrangeToolBars(queryEdit_->Info().toolBar, queryEdit_->Info().saveCommand);
    SwitchScreen(queryEdit_);
    // The result screen made the query of its index current: the editor shows that one, not the
    // one it showed before (its edits would go to the query the store holds as current).
    queryEdit_->Reload();
}

void CMainFrame::ViewQuery()
{
    items_->SetOpenedFromQuery(false);
    setFocus();
    if (!LeaveCurrentScreen())
        return;
    ArrangeToolBars(queryView_->Info().toolBar, queryView_->Info().saveCommand);
    SwitchScreen(queryView_);
}

bool CMainFrame::LeaveCurrentScreen()
{
    // Only the query view and editor screens are asked; any other screen is left without a
    // question.
    if (active_ == queryView_)
        return queryView_->ConfirmLeaveQuery() && queryView_->LeaveScreen();
    if (CDovaneEdit* edit = ActiveEdit())
        return edit->CanLeave(promptOnSave_ != 0);
    return true;
}

void CMainFrame::ArrangeToolBars(ScreenToolBar bar, int saveCommand)
{
    toolBars_->Arrange(bar, saveCommand);
}

void CMainFrame::ResetScreens()
{
    // Called when a dataset is opening; the start screen and the report are not cleared.
    for (CDovaneScreenView* screen :
         {static_cast<CDovaneScreenView*>(params_), static_cast<CDovaneScreenView*>(values_),
          static_cast<CDovaneScreenView*>(items_), static_cast<CDovaneScreenView*>(queryEdit_),
          static_cast<CDovaneScreenView*>(queryView_)})
        if (screen)
            screen->ClearScreen();
}

// ---- Menus and titles ------------------------------------------------------------------------------

void CMainFrame::LoadScreenMenu(int resource)
{
    // The menus go later: this may run from one of their own items.
    for (QMenu* old : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        // deleteLater keeps an old menu a child of the menu bar until the event loop deletes it,
        // so the "deleting" mark lets the lookups below and PlaceRecentFiles skip it.
        old->setProperty("deleting", true);
        old->hide();
        old->deleteLater();
    }
    BuildMenuBar(menuBar(), resource, [this](int command) { return CommandAction(command); });
    // AddScreens rebuilds from this resource.
    menu_ = resource;
    for (QMenu* menu : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (menu->property("deleting").toBool())
            continue;
        // The File menu refreshes the sample command each time it opens, since a sample may have
        // come or gone since.
        if (menu->objectName() == QLatin1String("file"))
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateSampleCommand);
    }
    PlaceRecentFiles();
}

void CMainFrame::PlaceRecentFiles()
{
    for (QMenu* menu : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (menu->objectName() == QLatin1String("file") && !menu->property("deleting").toBool())
            CRecentFileList::FillMenu(menu, app_.RecentFileActions());
}

void CMainFrame::SetScreenTitle(const QString& suffix)
{
    // The suffix is kept apart so that SetMainTitle can replace the main part and leave it.
    suffix_ = suffix;
    setWindowTitle(mainTitle_ + suffix_);
}

void CMainFrame::DatasetOpening(const std::string&) { ResetScreens(); }

void CMainFrame::DatasetOpened(const std::string& path, bool)
{
    SetMainTitle(path + kMainTitleSuffix);
    // A newly opened dataset starts without the read-only notice; the open path that calls this
    // passes no reason.
    ShowDatasetAccess({});
    DatasetOpenChanged();
}

void CMainFrame::ShowDatasetAccess(const std::string& readOnlyReason)
{
    // An empty reason means writable. With a non-empty reason the title gets " (read-only)" after
    // the path, and the status bar label shows the reason.
    const bool readOnly = !readOnlyReason.empty();
    if (TheDatabase().IsOpen())
        SetMainTitle(TheDatabase().currentDatasetPath() + (readOnly ? " (read-only)" : "") +
                     kMainTitleSuffix);
    datasetAccess_->setText(QString::fromStdString(readOnlyReason));
    datasetAccess_->setVisible(readOnly);
}

QString CMainFrame::DatasetAccessText() const
{
    return datasetAccess_->isVisible() ? datasetAccess_->text() : QString();
}

void CMainFrame::SetMainTitle(const std::string& title)
{
    mainTitle_ = QString::fromStdString(title);
    setWindowTitle(mainTitle_ + suffix_);
}

// ---- Commands -------------------------------------------------------------------------------------

void CMainFrame::AddFrameCommands()
{
    for (int screen : {ID_PARAMETERS, ID_VALUES, ID_ITEMS, ID_QUERY})
        AddFrameCommand(screen, [this, screen] { GoToScreen(screen); });
    AddFrameCommand(ID_VIEW_QUERY, [this] { ViewQuery(); });
    QAction* options = AddFrameCommand(ID_OPTIONS, [this] { OpenOptions(); });
    options->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
    AddFrameCommand(ID_CALENDAR, [this] { OpenCalendar(); });
    for (int colour : {ID_TEXT_COLOUR, ID_BACKGROUND_COLOUR})
        AddFrameCommand(colour, [this, colour] { OpenColourPopup(colour); });
    QAction* sample = AddFrameCommand(ID_SAMPLE_DATASET, [this] {
        if (app_.HasSampleDataset())
            app_.OpenSampleDataset();
    });
    sample->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    AddFrameCommand(ID_DUPLICATE_DATASET, [this] { app_.DuplicateDataset(); });
    AddFrameCommand(ID_IMPORT_ITEMS, [this] { ImportItems(); });
    AddFrameCommand(ID_EXPORT_ITEMS, [this] { ExportItems(); });
    // F1 is the help of what is on the window. Alt+H stays with the "&Help" menu of every menu
    // bar: one key for two things answers neither.
    QAction* help = AddFrameCommand(ID_HELP, [this] { ShowActiveScreenHelp(); });
    help->setShortcut(QKeySequence(Qt::Key_F1));
    AddFrameCommand(ID_HELP_TAVRIN, [] { OpenHelp(HelpFilePath()); });
    // The Save button of a screen that saves nothing: in its place, hidden.
    QAction* noSave = AddFrameCommand(ID_SAVE_HIDDEN, nullptr);
    noSave->setVisible(false);
    noSave->setEnabled(false);
}

QAction* CMainFrame::AddFrameCommand(int command, std::function<void()> run)
{
    QAction* action = MakeCommandAction(command, this);
    if (run)
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_[command] = action;
    return action;
}

void CMainFrame::AddKeysToWindow()
{
    // Added to the window so their shortcuts work even when no shown menu or toolbar holds these
    // actions.
    for (int command : {ID_SAMPLE_DATASET, ID_HELP, ID_OPTIONS, ID_FILE_NEW, ID_FILE_OPEN})
        if (QAction* action = CommandAction(command))
            addAction(action);
}

QAction* CMainFrame::CommandAction(int command) const
{
    // The active screen's own action wins over the frame's: a screen with its own ID_HELP answers
    // F1 itself. Other screens are asked only when nobody else has the command.
    if (QAction* own = active_->Action(command))
        return own;
    if (const auto found = actions_.find(command); found != actions_.end())
        return found->second;
    if (QAction* application = app_.Action(command))
        return application;
    for (CDovaneScreenView* screen : Screens())
        if (QAction* other = screen->Action(command))
            return other;
    return nullptr;
}

void CMainFrame::OnCommand(int command)
{
    if (QAction* action = CommandAction(command))
        action->trigger();
}

void CMainFrame::ShowHelpTopic(const std::string& topic) { OpenHelp(HelpFilePath() + topic); }

// The shown screen's own help command when it has one, else its topic, else the help's start.
void CMainFrame::ShowActiveScreenHelp()
{
    if (QAction* own = active_->Action(ID_HELP)) {
        own->trigger();
        return;
    }
    const std::string& topic = active_->Info().helpTopic;
    OpenHelp(topic.empty() ? HelpFilePath() : HelpFilePath() + topic);
}

CommandUi CMainFrame::CommandState(int command) const
{
    const QAction* action = CommandAction(command);
    // A command that has no action anywhere reports disabled and unchecked.
    if (!action)
        return {false, false};
    return {action->isEnabled(), action->isChecked()};
}

void CMainFrame::UpdateDatasetCommands()
{
    for (int command : {ID_PARAMETERS, ID_VALUES, ID_ITEMS, ID_QUERY, ID_DUPLICATE_DATASET,
                        ID_IMPORT_ITEMS, ID_EXPORT_ITEMS})
        actions_.at(command)->setEnabled(IsDatasetOpen());
    UpdateColourCommands();
}

void CMainFrame::UpdateSampleCommand()
{
    actions_.at(ID_SAMPLE_DATASET)->setEnabled(app_.HasSampleDataset());
}

void CMainFrame::DatasetClosed()
{
    ShowDatasetAccess({});
    DatasetOpenChanged();
}

void CMainFrame::DatasetOpenChanged()
{
    UpdateDatasetCommands();
    UpdateSampleCommand();
}

// ---- Items in and out of CSV files -----------------------------------------------------------------

void CMainFrame::ImportItems()
{
    CDovaneDatabase& database = TheDatabase();
    if (!IsDatasetOpen())
        return;
    // A read-only dataset is refused with the database's own messages, before any screen is asked
    // to give up its edits.
    if (Outcome writable = database.RefuseWriteIfReadOnly(); !writable) {
        ShowMessages(writable.Messages(), this);
        return;
    }
    // What the current screen holds unsaved is saved or dropped first: the screens reload after.
    if (!LeaveCurrentScreen())
        return;
    CImportItemsDialog dialog(database, this);
    // The dialog ends accepted only when something was imported; a Cancel or a failure leaves the
    // dataset unchanged and nothing is reloaded.
    if (dialog.exec() == QDialog::Accepted)
        ReloadAfterImport();
}

void CMainFrame::ReloadAfterImport()
{
    // The other screens read the dataset again when they are next shown.
    if (active_ == queryView_)
        queryView_->RunCurrentQuery();
    else if (CDovaneEdit* edit = ActiveEdit())
        edit->Reload();
}

void CMainFrame::ExportItems()
{
    CDovaneDatabase& database = TheDatabase();
    if (!IsDatasetOpen())
        return;
    const std::string dataset = database.currentDatasetPath();
    // The save dialog opens in the folder of the open dataset.
    const std::string folder =
        QFileInfo(QString::fromStdString(dataset)).absolutePath().toStdString();
    const std::string target =
        GetSaveFileName(this, "Export items", "CSV Files (*.csv)", folder, "csv");
    // An empty name means the user cancelled.
    if (target.empty())
        return;
    std::string error;
    // MayWriteOutputOf runs first, so WriteItemsCsv runs only when it agreed; either one fills in
    // error for the message.
    if (!MayWriteOutputOf(dataset, target, error) ||
        !WriteItemsCsv(database, dataset, target, error)) {
        MessageBox("The items were not exported: " + error, {}, MB_OK | MB_ICONERROR, this);
        return;
    }
    statusBar()->showMessage(
        QStringLiteral("Items exported to %1").arg(QString::fromStdString(target)));
}

// ---- Colours ---------------------------------------------------------------------------------------

void CMainFrame::UpdateColourCommands()
{
    const bool enabled = IsDatasetOpen() && active_->SupportsColours();
    for (int command : {ID_TEXT_COLOUR, ID_BACKGROUND_COLOUR})
        actions_.at(command)->setEnabled(enabled);
}

void CMainFrame::OpenColourPopup(int command)
{
    // colourTarget_ 1 means text colour and 0 means background; OnColourChosen turns it back into
    // the flag passed to SetRowColour.
    colourTarget_ = command == ID_TEXT_COLOUR ? 1 : 0;
    // Only these four screens take row colours; on any other screen the command does nothing.
    if (active_ != params_ && active_ != items_ && active_ != queryEdit_ && active_ != queryView_)
        return;
    // Only one popup stays open: an earlier one is closed before a new one opens.
    if (popup_)
        popup_->close();
    QToolBar* bar = toolBars_->ColourBar();
    // The popup opens 8 px right of the colour bar's right edge and 8 px above its top.
    const QPoint at = bar->mapToGlobal(QPoint(bar->width() + 8, -8));
    popup_ = new CColourPopup(at, kPopupStartColour, this);
    // The screen is remembered so the choice, or a Cancel, reaches the screen whose row blinks,
    // even if another screen is shown by then.
    colouredView_ = active_;
    connect(popup_, &CColourPopup::colourChosen, this, &CMainFrame::OnColourChosen);
    connect(popup_, &CColourPopup::cancelled, this, &CMainFrame::OnColourCancelled);
    popup_->show();
    active_->StartRowBlink();
}

void CMainFrame::OnColourChosen(COLORREF colour)
{
    if (!colouredView_)
        return;
    colouredView_->StopRowBlink();
    colouredView_->SetRowColour(colour, colourTarget_ == 1);
}

void CMainFrame::OnColourCancelled()
{
    if (colouredView_)
        colouredView_->StopRowBlink();
}

// ---- Dialogs --------------------------------------------------------------------------------------

void CMainFrame::OpenOptions()
{
    // The dialog writes into promptOnSave_ through the pointer it is given.
    CDovaneOptions options(this, this, &promptOnSave_);
    options.exec();
}

void CMainFrame::OpenCalendar()
{
    CAdvCalendar calendar(this, QDate::currentDate());
    calendar.exec();
}

// ---- Other copies, drops, closing -----------------------------------------------------------------

void CMainFrame::OnHandOver(const QString& fileName)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // The file is opened unless it is exactly the path of the dataset open now; the window is
    // brought forward either way.
    if (!fileName.isEmpty() && fileName.toStdString() != TheDatabase().currentDatasetPath())
        app_.OpenDocumentFile(fileName);
}

QString CMainFrame::DroppedDocument(const QList<QUrl>& urls)
{
    // Exactly one local file is taken; several files, or a remote URL, are refused.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString path = urls.front().toLocalFile();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The extension is compared in lower case, so "Data.TVD" passes. A path with no dot gets an
    // empty extension and is refused.
    const QString extension = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    if (extension != QLatin1String("tvd") && extension != QLatin1String("mox"))
        return {};
    return path;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Only what dropEvent would open is accepted, so the cursor refuses anything else during the
    // drag.
    if (event->mimeData()->hasUrls() && !DroppedDocument(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QString path =
        event->mimeData()->hasUrls() ? DroppedDocument(event->mimeData()->urls()) : QString();
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    activateWindow();
    app_.OpenDocumentFile(path);
}

// ---- A long run -------------------------------------------------------------------------------------

void CMainFrame::AddBusyIndicator()
{
    busy_ = new QWidget(this);
    busy_->setObjectName(QStringLiteral("busyIndicator"));
    auto* layout = new QHBoxLayout(busy_);
    layout->setContentsMargins(0, 0, 0, 0);
    busyText_ = new QLabel(busy_);
    auto* bar = new QProgressBar(busy_);
    // A range of 0 to 0 gives a busy bar with no known end.
    bar->setRange(0, 0);  // no end known: the bar runs to and fro
    bar->setTextVisible(false);
    bar->setFixedWidth(120);
    bar->setAccessibleName(tr("Busy"));
    layout->addWidget(busyText_);
    layout->addWidget(bar);
    busy_->hide();
    statusBar()->addPermanentWidget(busy_);
}

void CMainFrame::ShowBusy(const QString& text)
{
    // Empty text hides the indicator and removes the filter. A filter installed on the application
    // sees the events of every object.
    const bool show = !text.isEmpty();
    busyText_->setText(text);
    busy_->setAccessibleName(text);
    busy_->setVisible(show);
    if (show)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

namespace {

// These events count as user input; all others, such as paint and timer events, always pass the
// busy filter.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Drop: return true;
    default: return false;
    }
}

bool IsInside(const QObject* object, const QWidget* area)
{
    // The chain starts at the object itself, so the area counts as inside itself.
    for (; object; object = object->parent()) {
        if (object == area)
            return true;
    }
    return false;
}

}  // namespace

// While a run shows the busy indicator the frame holds back input that would work on the
// dataset under the run (closing it, opening another, editing): only choosing another query and
// the screen buttons pass, which give the run up before they act.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (!busy_->isVisible() || !IsUserInput(event->type()))
        return QMainWindow::eventFilter(watched, event);
    // Input to the query index or any widget inside it passes, as does input to the four screen
    // buttons below; returning true drops any other input.
    if (queryView_ && IsInside(watched, queryView_->Index()))
        return false;
    if (auto* button = qobject_cast<QToolButton*>(watched); button && button->defaultAction()) {
        for (const int screen : {ID_PARAMETERS, ID_VALUES, ID_ITEMS, ID_QUERY}) {
            if (button->defaultAction() == CommandAction(screen))
                return false;
        }
    }
    return true;
}

bool CMainFrame::CloseRequestAgreed()
{
    // Closing during a run gives the run up first and then calls close() again; this request is
    // refused.
    if (active_ == queryView_ && queryView_->IsRunning()) {
        queryView_->GiveUpRunThen([this] { close(); });
        return false;
    }
    if (active_ == queryView_)
        return queryView_->CanCloseView();
    if (CDovaneEdit* edit = ActiveEdit())
        return edit->CanLeave(promptOnSave_ != 0);
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!CloseRequestAgreed()) {
        event->ignore();
        return;
    }
    // The popup is closed before the dataset is closed, so no colour choice can reach a screen
    // after that.
    if (popup_)
        popup_->close();
    doc_.CloseDataset();
    event->accept();
}

bool CMainFrame::event(QEvent* event)
{
    // A posted CommandEvent runs its command through the same lookup as a click or a key.
    if (event->type() == CommandEvent::EventType()) {
        OnCommand(static_cast<CommandEvent*>(event)->Command());
        return true;
    }
    // Print in a report's preview, or of a report, without a printer.
    if (AnswerMissingPrinter(event, this))
        return true;
    // The help button of a report's preview.
    if (WindowMessage* help = EngineHelpRequest(event)) {
        ShowHelpTopic(kReportHelpTopic);
        // A result of 1 tells the sender of the message that the help was shown.
        help->result = 1;
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The query view's temporary windows are hidden whenever the frame moves while that view is
    // shown.
    if (active_ == queryView_)
        queryView_->HideTransientWindows();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (active_ == queryView_)
        queryView_->HideTransientWindows();
    // A sample may have been put in place or taken away meanwhile.
    if (isActiveWindow())
        UpdateSampleCommand();
}

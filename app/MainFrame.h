// CMainFrame: the main window. It holds the menu bar of the active screen, the four tool bars,
// the status bar's message pane and the seven screens, of which it shows one at a time. It owns
// the actions of its own commands (screen switching, options, calendar, colours, help, the
// sample, duplicating) and keeps their state as the dataset, the active screen and that screen's
// answer to SupportsColours change. Into its menus and tool bars it places, by command number,
// the active screen's action, else its own, else the application's; the owner of an action
// keeps its state, so a menu item, a button and a key always agree. It takes dropped files, asks
// the current screen before the program closes, and compacts the dataset when it is destroyed.
#pragma once

#include "screens/DovaneScreenView.h"
#include "screens/ScreenHost.h"
#include "store/DovaneDatabase.h"
#include "widgets/ColourPopup.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

// The main title follows the dataset or report path: "<path> - Tavrin".
inline constexpr const char* kMainTitleSuffix = " - Tavrin";

class QLabel;
class CDovaneApp;
class CDovaneDoc;
class CDovaneEdit;
class CDovaneItemEdit;
class CDovaneMainScreenView;
class CDovaneParamEdit;
class CDovaneQueryEdit;
class CDovaneQueryView;
class CDovaneReportView;
class CDovaneValueEdit;
class CFrameToolBars;
class QStackedWidget;

class CMainFrame : public QMainWindow, public IScreenHost, public IDatasetObserver {
    Q_OBJECT

public:
    // `app` handles the commands the frame leaves (files, About, Exit); `doc` is the document.
    CMainFrame(CDovaneApp& app, CDovaneDoc& doc);
    ~CMainFrame() override;

    // ---- Screens -------------------------------------------------------------------------------
    // Places the six screens that start-up creates beside the start screen.
    void AddScreens(CDovaneParamEdit* params, CDovaneValueEdit* values, CDovaneItemEdit* items,
                    CDovaneQueryEdit* queryEdit, CDovaneQueryView* queryView,
                    CDovaneReportView* report);
    CDovaneScreenView* ActiveView() const { return active_; }
    CDovaneMainScreenView* StartView() const { return start_; }
    CDovaneParamEdit* ParamEdit() const { return params_; }
    CDovaneValueEdit* ValueEdit() const { return values_; }
    CDovaneItemEdit* ItemEdit() const { return items_; }
    CDovaneQueryEdit* QueryEdit() const { return queryEdit_; }
    CDovaneQueryView* QueryView() const { return queryView_; }
    CDovaneReportView* ReportView() const { return report_; }

    // The screen host (ScreenHost.h).
    bool GoToScreen(int screenCommand) override;
    CDovaneScreenView* SwitchScreen(CDovaneScreenView* view) override;
    void BackToStartScreen() override;
    bool ExamineItems(const ExamineSets& sets) override;
    void OpenQueryEditor() override;
    // Asks the current screen to be left before something replaces what it shows (another
    // dataset, the end of the program): an editing screen's CanLeave(promptOnSave), the result
    // screen's confirmation. False: the user stays.
    bool LeaveCurrentScreen();
    void ArrangeToolBars(ScreenToolBar bar, int saveCommand) override;
    CFrameToolBars& ToolBars() const { return *toolBars_; }

    // ---- Menus and titles (the screens call these when they become active) ------------------
    void LoadScreenMenu(int resource) override;
    int ScreenMenu() const { return menu_; }
    // The title is the main title followed by the active screen's suffix.
    void SetScreenTitle(const QString& suffix) override;
    QString MainTitle() const { return mainTitle_; }
    void SetMainTitle(const std::string& title);
    // Says at once that the open dataset is read-only: " (read-only)" after the path in the
    // title and `readOnlyReason` in the status bar; an empty reason shows it writable.
    void ShowDatasetAccess(const std::string& readOnlyReason);
    QString DatasetAccessText() const;
    // Every editing screen and the result screen drop what they hold of the dataset.
    void ResetScreens();

    // ---- The dataset (IDatasetObserver) ---------------------------------------------------------
    // Before a dataset opens the screens are reset; once it opened, the title names it.
    void DatasetOpening(const std::string& path) override;
    void DatasetOpened(const std::string& path, bool connected) override;
    // Whether a dataset is open changed: the commands that need one follow.
    void DatasetClosed() override;

    // ---- Commands -------------------------------------------------------------------------------
    // The action the frame places for `command`: the active screen's, else the frame's own, else
    // the application's, else that of the screen that owns it (shown in a bar or menu of a screen
    // that is not active now); null when nobody handles it.
    QAction* CommandAction(int command) const;
    // Runs a command as a menu choice does: its action is triggered (a greyed one does nothing).
    void OnCommand(int command);
    void RunCommand(int command) override { OnCommand(command); }
    // Whether the command's action is enabled and checked now (as its menu item shows it).
    CommandUi CommandState(int command) const;

    int PromptOnSave() const override { return promptOnSave_; }
    int* PromptOnSavePointer() { return &promptOnSave_; }
    // 1: the last colour command was "Set text color", 0: "Set background color".
    int ColourTarget() const override { return colourTarget_; }
    // The colour pop-up while it is open.
    CColourPopup* ColourPopup() const override { return popup_; }
    void ShowHelpTopic(const std::string& topic) override;
    // The status bar's busy indicator ("busyIndicator"): while it shows, the user's input
    // reaches only the result screen's query list and the screen buttons (either gives the
    // running query up); everything else waits for the run's end.
    void ShowBusy(const QString& text) override;
    QWidget* BusyIndicator() const { return busy_; }
    // F1: the help topic of the screen on show.
    void ShowActiveScreenHelp();

    // Another copy of the program handed over `fileName`: come to the front and open it unless
    // it is empty or the open dataset.
    void OnHandOver(const QString& fileName);

    // The extension check of a dropped file: exactly one file, ".tvd" or ".mox" in any case.
    static QString DroppedDocument(const QList<QUrl>& urls);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsDatasetOpen() const;
    CDovaneEdit* ActiveEdit() const;
    CDovaneScreenView* ScreenOfCommand(int screenCommand) const;
    void AddBusyIndicator();
    // The screens placed so far, the start screen first.
    QList<CDovaneScreenView*> Screens() const;

    // ---- The frame's own commands ----------------------------------------------------------------
    void AddFrameCommands();
    QAction* AddFrameCommand(int command, std::function<void()> run);
    // The frame's and the application's actions with keys work whatever the menus show.
    void AddKeysToWindow();
    // Screen switching, Duplicate and the colours follow whether a dataset is open.
    void UpdateDatasetCommands();
    // Whether a dataset is open changed: the commands that need one, and the sample entry.
    void DatasetOpenChanged();
    // The colour commands follow the active screen's SupportsColours while a dataset is open.
    void UpdateColourCommands();
    // The sample command follows whether there is a sample to open: a file that may appear or
    // go at any time, looked for when the File menu opens, the window becomes active and a
    // dataset is opened or closed.
    void UpdateSampleCommand();
    void ViewQuery();
    // File > "Import items...": the current screen is left (its changes saved or dropped), the
    // import dialog runs, and after an import the active screen shows the dataset as it is now.
    void ImportItems();
    void ReloadAfterImport();
    // File > "Export items...": every item as CSV to a file the user picks, never the dataset.
    void ExportItems();
    void OpenColourPopup(int command);
    void OnColourChosen(COLORREF colour);
    void OnColourCancelled();
    void OpenOptions();
    void OpenCalendar();
    // Places the application's recent-file entries in the File menu shown now.
    void PlaceRecentFiles();
    bool CloseRequestAgreed();

    CDovaneApp& app_;
    CDovaneDoc& doc_;
    std::unique_ptr<CFrameToolBars> toolBars_;
    QStackedWidget* screens_;
    CDovaneMainScreenView* start_;
    CDovaneParamEdit* params_ = nullptr;
    CDovaneValueEdit* values_ = nullptr;
    CDovaneItemEdit* items_ = nullptr;
    CDovaneQueryEdit* queryEdit_ = nullptr;
    CDovaneQueryView* queryView_ = nullptr;
    CDovaneReportView* report_ = nullptr;
    CDovaneScreenView* active_;
    std::map<int, QAction*> actions_;  // the frame's own, by command number
    QString suffix_;                   // the active screen's title suffix
    QPointer<CColourPopup> popup_;
    QPointer<CDovaneScreenView> colouredView_;
    QString mainTitle_;
    QWidget* busy_ = nullptr;  // status bar: a long run's text and endless progress bar
    QLabel* busyText_ = nullptr;
    QLabel* datasetAccess_ = nullptr;  // status bar: why the open dataset is read-only
    int menu_ = 0;
    int promptOnSave_ = 1;
    int colourTarget_ = 0;
};

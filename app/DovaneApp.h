// CDovaneApp: the application object. It runs the start-up sequence (command-line check, one
// copy per user with the hand-over of the file name to the running copy, settings, template
// folder, help file, splash, the main frame with its seven screens), owns the frame, the document
// and the recent-file list, owns the actions of the file commands (New, Open, recent files),
// About, Print Setup and Exit (the frame places them in its menus and tool bar), runs Duplicate
// for the frame, and sees every event first while the splash window is shown, so that a key
// press or a right or middle click anywhere closes it.
#pragma once

#include "app/DovaneSplash.h"
#include "app/RecentFileList.h"
#include "cli/CommandLine.h"
#include "platform/Settings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CDovaneDoc;
class CQuerySession;
class CDovaneScreenView;
class CMainFrame;
class CSingleInstance;
class QAction;
class QPrinter;

class CDovaneApp : public QObject {
    Q_OBJECT

public:
    // `instanceName` names the single-instance socket (tests give their own).
    explicit CDovaneApp(const QString& instanceName = {}, QObject* parent = nullptr);
    ~CDovaneApp() override;

    // The application object of the process (the first one made), or null.
    static CDovaneApp* Instance();

    // The start-up sequence; false ends the program at once without a window (a print request,
    // another copy runs, an unusable file name on the command line).
    bool InitInstance(const CommandLine& command);

    CMainFrame* MainFrame() const { return frame_.get(); }
    CDovaneDoc& Document() const { return *doc_; }
    CQuerySession& QuerySession() const { return *querySession_; }
    CRecentFileList& RecentFiles() { return recentFiles_; }
    // Hides the active screen and shows `view`.
    CDovaneScreenView* SwitchScreen(CDovaneScreenView* view);

    // Opens a dataset or report file as the document (after the current screen agreed to be
    // left); relative names are taken from the current folder.
    bool OpenDocumentFile(const QString& path);

    // ---- The sample dataset ------------------------------------------------------------------------
    // The user opens their own copy of the sample (store/UserSample.h). There is a sample when
    // that copy exists or the template folder holds one to copy.
    bool HasSampleDataset() const;
    // Opens the user's copy, making it from the template folder's sample first when there is
    // none yet; a copy that cannot be made is reported in a message box.
    bool OpenSampleDataset();

    // ---- Commands the application handles ---------------------------------------------------
    // The application's action of `command` (New, Open, Print Setup, About, Exit, the recent
    // files), made once with the application; null for another command.
    QAction* Action(int command) const;
    // The actions of the recent-file entries there are now, newest first, with their texts.
    QList<QAction*> RecentFileActions() const;
    // Copies the open dataset under a name the user picks and opens the copy.
    void DuplicateDataset();

    // ---- Splash ----------------------------------------------------------------------------------
    // Shows the splash window unless the setting is off or one is shown already.
    void ShowSplash();
    void CloseSplash();
    CDovaneSplash* Splash() const { return splash_; }
    int ShowSplashSetting() const { return showSplash_; }

    // A dataset's name ends in ".tvd" in any letter case.
    static bool IsDatasetFileName(const QString& path);
    // A command-line name passes when it names a dataset or a report file (".mox", any case).
    static bool IsDocumentFileName(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Records without colours of their own show the system's window colours (the palette's
    // base and text), as the lists that show them.
    void UseSystemColours();
    void CreateScreens();
    void AddCommands();
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecent(int index);
    void OnPrintSetup();
    void OnAbout();
    void OpenWaitingReport();
    // After a key closed the splash: the rest of that key's events go nowhere.
    bool SwallowRestOfClosingKey(QEvent* event);
    void StopSwallowing();
    QString DialogFolder() const;

    QString instanceName_;
    // The queries of the dataset store, which the screens that edit and run them share.
    std::unique_ptr<CQuerySession> querySession_;
    std::unique_ptr<CSingleInstance> instance_;
    std::unique_ptr<CDovaneDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<QPrinter> printer_;
    CRecentFileList recentFiles_;
    std::array<QAction*, kRecentFileCount> recentActions_{};
    std::vector<QAction*> actions_;  // New, Open, Print Setup, About, Exit and the recent files
    QPointer<CDovaneSplash> splash_;
    int showSplash_ = 0;
    int swallowedKey_ = 0;
};

/*
 * The application object starts the program, owns the file commands and routes every file opening
 * through one path. InitInstance runs the start-up in order: it checks the command line and claims
 * the single instance, then builds the document, main frame, splash and screens, and finally opens
 * a file. OpenDocumentFile normalises the name, ignores the dataset that is already open and lets
 * the current screen refuse to be left before the document opens the file. While the splash is
 * shown, or while the rest of the key that closed it is being discarded, an application-wide event
 * filter sees every event first. The filter is removed only once both have ended.
 */
#include "app/DovaneApp.h"

#include "app/AboutDlg.h"
#include "app/Commands.h"
#include "app/DovaneDoc.h"
#include "app/DovaneSplash.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/SingleInstance.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/QtColour.h"
#include "platform/Settings.h"
#include "query/QuerySession.h"
#include "query/ui/DovaneQueryView.h"
#include "reports/ui/DovaneReportView.h"
#include "screens/CommandTable.h"
#include "screens/DovaneItemEdit.h"
#include "screens/DovaneParamEdit.h"
#include "screens/DovaneQueryEdit.h"
#include "screens/DovaneValueEdit.h"
#include "store/DatasetCopy.h"
#include "store/DatasetTemplate.h"
#include "store/DatasetTransfer.h"
#include "store/DovaneDatabase.h"
#include "store/SharedTypes.h"
#include "store/UserSample.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>

namespace {

// The first application object made. The constructor sets it only when it is null, and the
// destructor clears it only when it points to that object.
CDovaneApp* g_app = nullptr;

constexpr const char* kDatasetFilter = "Tavrin Files (*.tvd)";
constexpr const char* kOpenFilter = "Tavrin Files (*.tvd);;Tavrin Reports (*.mox);;All Files (*)";

// A file's absolute path; a server dataset's name (a URI or a connection text) as given.
QString FullPath(const QString& path)
{
    // A server dataset name is not a file system path, so it is kept as given. An empty name stays
    // empty, so the isEmpty checks made later still mean that no name was given.
    if (path.isEmpty() || IsServerDataset(path.toStdString()))
        return path;
    // Relative parts are resolved against the current folder, so the result can be compared with
    // the store's current path. For example, "a/../b.tvd" run from /home/u becomes
    // "/home/u/b.tvd".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

CDovaneApp::CDovaneApp(const QString& instanceName, QObject* parent)
    : QObject(parent),
      instanceName_(instanceName.isEmpty() ? CSingleInstance::DefaultName() : instanceName),
      querySession_(std::make_unique<CQuerySession>(TheDatabase()))
{
    if (!g_app)
        g_app = this;
    AddCommands();
}

CDovaneApp::~CDovaneApp()
{
    // The filter may still be installed if the splash is up or a closing key is still being
    // discarded.
    qApp->removeEventFilter(this);
    // splash_ is a QPointer, so it is null once the splash has already been deleted.
    if (splash_)
        delete splash_.data();
    frame_.reset();  // compacts the dataset
    delete CHelpWindow::Existing();
    if (g_app == this)
        g_app = nullptr;
}

CDovaneApp* CDovaneApp::Instance() { return g_app; }

bool CDovaneApp::IsDatasetFileName(const QString& path)
{
    if (IsServerDataset(path.toStdString()))
        return true;
    // The extension is taken from the last dot. "x.TVD" matches, but "x.tvd.bak" gives ".bak" and
    // does not.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && path.mid(dot).compare(QLatin1String(".tvd"), Qt::CaseInsensitive) == 0;
}

bool CDovaneApp::IsDocumentFileName(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return IsDatasetFileName(path) ||
           (dot >= 0 && path.mid(dot).compare(QLatin1String(".mox"), Qt::CaseInsensitive) == 0);
}

bool CDovaneApp::InitInstance(const CommandLine& command)
{
    // Printing and command lines that are not valid never start the desktop program.
    if (command.action != CommandLine::Action::StartGui)
        return false;

    // One copy per user: a later copy hands its file name to the running one and ends.
    const QString fileName = FullPath(QString::fromStdString(command.datasetPath));
    instance_ = std::make_unique<CSingleInstance>(instanceName_);
    // Any result other than First means the name went to the copy that is already running, and
    // this copy ends.
    if (instance_->ClaimOrHandOver(fileName) != CSingleInstance::Claim::First)
        return false;
    // A name handed over before the frame exists is dropped.
    connect(instance_.get(), &CSingleInstance::fileNameReceived, this, [this](const QString& name) {
        if (frame_)
            frame_->OnHandOver(name);
    });

    TheDatabase().LoadTemplateDir();
    UseSystemColours();
    doc_ = std::make_unique<CDovaneDoc>(recentFiles_);
    // The connection is queued, so the slot runs after OpenReport has returned to the event loop.
    // By then the report viewer screen may exist.
    connect(doc_.get(), &CDovaneDoc::reportWaiting, this, &CDovaneApp::OpenWaitingReport,
            Qt::QueuedConnection);
    showSplash_ = ReadUiSetting(kShowSplashSetting);

    // A name on the command line must be a dataset or a report file; it is opened once the
    // screens exist.
    if (!fileName.isEmpty() && !IsDocumentFileName(fileName))
        return false;

    // The frame must exist before ShowSplash, because the splash uses it as its parent.
    frame_ = std::make_unique<CMainFrame>(*this, *doc_);
    doc_->SetFrame(frame_.get());
    // The splash is shown before the screens are built, so it is visible during that work.
    ShowSplash();
    CreateScreens();
    frame_->show();

    // A name on the command line takes precedence over the load-last setting. Entry 0 of the
    // recent files is the newest.
    if (!fileName.isEmpty())
        OpenDocumentFile(fileName);
    else if (ReadUiSetting(kLoadLastSetting) != 0 && !recentFiles_.At(0).isEmpty())
        OnOpenRecent(0);
    return true;
}

void CDovaneApp::UseSystemColours()
{
    const QPalette palette = QApplication::palette();
    // The palette's Base and Text colours become the defaults for records that have no colours of
    // their own.
    SetDefaultColours(FromQColor(palette.color(QPalette::Base)),
                      FromQColor(palette.color(QPalette::Text)));
}

void CDovaneApp::CreateScreens()
{
    auto* params = new CDovaneParamEdit(TheDatabase());
    auto* values = new CDovaneValueEdit(TheDatabase().Params());
    auto* items = new CDovaneItemEdit(TheDatabase());
    auto* queryEdit = new CDovaneQueryEdit(*querySession_);
    auto* queryView = new CDovaneQueryView(*querySession_);
    auto* report = new CDovaneReportView;
    // The report view is passed last, but it is left out of the initial updates below. The update
    // order also differs from the order passed to AddScreens.
    frame_->AddScreens(params, values, items, queryEdit, queryView, report);
    // The report viewer gets no initial update.
    for (CDovaneScreenView* screen :
         std::initializer_list<CDovaneScreenView*>{items, params, values, queryView, queryEdit})
        screen->OnInitialUpdate();
}

CDovaneScreenView* CDovaneApp::SwitchScreen(CDovaneScreenView* view)
{
    // Returns null when there is no frame yet.
    return frame_ ? frame_->SwitchScreen(view) : nullptr;
}

bool CDovaneApp::OpenDocumentFile(const QString& path)
{
    if (!doc_)
        return false;
    const QString full = FullPath(path);
    // The open dataset named again: nothing happens, so nothing needs leaving either.
    if (TheDatabase().IsOpen() && full.toStdString() == TheDatabase().currentDatasetPath())
        return false;
    // Another document replaces what the screen shows: its unsaved changes are settled first.
    if (frame_ && !frame_->LeaveCurrentScreen())
        return false;
    return doc_->OnOpenDocument(full);
}

bool CDovaneApp::HasSampleDataset() const
{
    // A sample exists when the user's copy is a file, or when the template folder names a sample
    // that can be copied.
    return QFileInfo(QString::fromStdString(UserSamplePath())).isFile() ||
           !TemplateSamplePath(TheDatabase().templateDir()).empty();
}

bool CDovaneApp::OpenSampleDataset()
{
    std::string error;
    // An empty result means failure, and the error text is then filled in.
    const std::string sample = EnsureUserSample(TheDatabase().templateDir(), error);
    if (sample.empty()) {
        MessageBox("The sample dataset cannot be opened: " + error, {}, MB_OK | MB_ICONERROR,
                   frame_.get());
        return false;
    }
    return OpenDocumentFile(QString::fromStdString(sample));
}

void CDovaneApp::OpenWaitingReport()
{
    // This re-enters OnOpenDocument directly and does not go through OpenDocumentFile. If the
    // viewer is still missing, nothing happens and the path keeps waiting.
    const QString waiting = doc_->WaitingReportPath();
    if (!waiting.isEmpty() && frame_ && frame_->ReportView())
        doc_->OnOpenDocument(waiting);
}

// ---- Commands -------------------------------------------------------------------------------------

void CDovaneApp::AddCommands()
{
    // Each action is parented to this object and connected to its handler. It is also recorded in
    // actions_, which lets Action() find it later by command number.
    const auto add = [this](int command, auto run) {
        QAction* action = MakeCommandAction(command, this);
        connect(action, &QAction::triggered, this, run);
        actions_.push_back(action);
        return action;
    };
    add(ID_FILE_NEW, [this] { OnFileNew(); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    add(ID_FILE_OPEN, [this] { OnFileOpen(); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    add(ID_FILE_PRINT_SETUP, [this] { OnPrintSetup(); });
    add(ID_APP_ABOUT, [this] { OnAbout(); });
    add(ID_APP_EXIT, [this] {
        if (frame_)
            frame_->close();
    });
    // Entry i gets command ID_FILE_MRU_FILE1 + i and opens recentFiles_.At(i). For example, the
    // third entry opens At(2).
    for (int index = 0; index < kRecentFileCount; ++index)
        recentActions_[size_t(index)] =
            add(ID_FILE_MRU_FILE1 + index, [this, index] { OnOpenRecent(index); });
}

QAction* CDovaneApp::Action(int command) const
{
    // A linear search that returns the first action whose command matches.
    for (QAction* action : actions_)
        if (CommandOf(action) == command)
            return action;
    return nullptr;
}

QList<QAction*> CDovaneApp::RecentFileActions() const
{
    QList<QAction*> entries;
    const QStringList paths = recentFiles_.Paths();
    // The count is bounded both by the stored paths and by the fixed action array. The same
    // actions are reused, and their texts are rewritten on every call to follow the current list.
    for (int index = 0; index < paths.size() && index < kRecentFileCount; ++index) {
        QAction* entry = recentActions_[size_t(index)];
        entry->setText(CRecentFileList::EntryText(index, paths[index]));
        entries.append(entry);
    }
    return entries;
}

QString CDovaneApp::DialogFolder() const
{
    const std::string& current = TheDatabase().currentDatasetPath();
    // With no dataset open, the dialogs start in the home folder. Otherwise they start in the
    // folder of the open dataset.
    return current.empty() ? QDir::homePath()
                           : QFileInfo(QString::fromStdString(current)).absolutePath();
}

void CDovaneApp::OnFileNew()
{
    QString path = QString::fromStdString(GetSaveFileName(
        frame_.get(), "New dataset", kDatasetFilter, DialogFolder().toStdString(), "tvd", false));
    if (path.isEmpty())
        return;
    // ExtensionOf lower-cases the extension, so "X.TVD" is kept as it is. "notes" becomes
    // "notes.tvd", and "a.b" becomes "a.b.tvd".
    if (CDovaneDoc::ExtensionOf(path) != QLatin1String("tvd"))
        path += QStringLiteral(".tvd");
    std::string error;
    // The dataset file is created before it is opened. If creation fails, the error is shown and
    // nothing is opened.
    if (!CreateDataset(FullPath(path).toStdString(), error)) {
        MessageBox(error, {}, MB_OK | MB_ICONERROR, frame_.get());
        return;
    }
    OpenDocumentFile(path);
}

void CDovaneApp::OnFileOpen()
{
    const QString path = QString::fromStdString(
        GetOpenFileName(frame_.get(), "Open", kOpenFilter, DialogFolder().toStdString()));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CDovaneApp::OnOpenRecent(int index)
{
    const QString path = recentFiles_.At(index);
    // An index with no entry does nothing.
    if (path.isEmpty())
        return;
    // A file that has gone leaves the list once its failure was shown.
    if (!OpenDocumentFile(path) && !QFileInfo::exists(path))
        recentFiles_.Remove(path);
}

void CDovaneApp::DuplicateDataset()
{
    CDovaneDatabase& database = TheDatabase();
    // Duplicate does nothing unless a dataset is open.
    if (!database.IsOpen())
        return;
    const QString source = QString::fromStdString(database.currentDatasetPath());
    QString target = QString::fromStdString(
        GetSaveFileName(frame_.get(), "Duplicate current dataset", kDatasetFilter,
                        DialogFolder().toStdString(), "tvd"));
    if (target.isEmpty())
        return;
    if (CDovaneDoc::ExtensionOf(target) != QLatin1String("tvd"))
        target += QStringLiteral(".tvd");
    // The same full path is used for both the copy and the open that follows.
    target = FullPath(target);
    std::string error;
    if (!CopyDataset(source.toStdString(), target.toStdString(), error)) {
        MessageBox("The dataset was not duplicated: " + error, {}, MB_OK | MB_ICONERROR,
                   frame_.get());
        return;
    }
    OpenDocumentFile(target);
}

void CDovaneApp::OnPrintSetup()
{
    // The printer is made on the first Print Setup and kept, so later dialogs start from the page
    // settings chosen earlier.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    QPageSetupDialog setup(printer_.get(), frame_.get());
    setup.exec();
}

void CDovaneApp::OnAbout()
{
    CAboutDlg about(frame_.get());
    about.exec();
}

// ---- Splash -----------------------------------------------------------------------------------------

void CDovaneApp::ShowSplash()
{
    // A showSplash_ of 0 means the setting is off. A non-null splash_ means a splash is already
    // shown.
    if (showSplash_ == 0 || splash_)
        return;
    splash_ = new CDovaneSplash(frame_.get());
    connect(splash_, &CDovaneSplash::continueClicked, this, &CDovaneApp::CloseSplash);
    connect(splash_, &CDovaneSplash::pictureClicked, this, [this] {
        CloseSplash();
        OpenSampleDataset();
    });
    // The filter is installed on the application, so eventFilter sees the events of every object
    // while the splash is up.
    qApp->installEventFilter(this);
    splash_->show();
    splash_->raise();
    // The splash is painted at once, because the screens are built right after this, before the
    // event loop runs.
    splash_->repaint();
}

void CDovaneApp::CloseSplash()
{
    if (!splash_)
        return;
    CDovaneSplash* splash = splash_;
    // splash_ is cleared before the window is hidden, so eventFilter and any repeated call already
    // see no splash.
    splash_ = nullptr;
    splash->hide();
    // Deletion is deferred because this can run from the splash's own signal or from inside event
    // delivery.
    splash->deleteLater();
    // While a key is being discarded the filter stays, and StopSwallowing removes it later.
    if (swallowedKey_ == 0)
        qApp->removeEventFilter(this);
    if (frame_)
        frame_->update();
}

// Presses and overrides of the discarded key, such as auto-repeat, are eaten. Its release is eaten
// and ends the discarding. Any other key, a mouse press or a loss of focus ends the discarding,
// but that event passes on. All other events pass untouched.
bool CDovaneApp::SwallowRestOfClosingKey(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == swallowedKey_)
            return true;
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == swallowedKey_) {
            StopSwallowing();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut: break;
    default: return false;
    }
    StopSwallowing();
    return false;
}

void CDovaneApp::StopSwallowing()
{
    swallowedKey_ = 0;
    // The filter is removed only if the splash has also gone, which mirrors the check in
    // CloseSplash.
    if (!splash_)
        qApp->removeEventFilter(this);
}

bool CDovaneApp::eventFilter(QObject* watched, QEvent* event)
{
    // Discarding is checked first, because it can outlast the splash.
    if (swallowedKey_ != 0 && SwallowRestOfClosingKey(event))
        return true;
    if (!splash_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken, so that no shortcut runs: the key press that follows closes the splash.
        event->accept();
        return true;
    case QEvent::KeyPress:
        // The key may reach several receivers; none of them gets it.
        swallowedKey_ = static_cast<QKeyEvent*>(event)->key();
        CloseSplash();
        return true;
    // A click on a window frame or title bar also closes the splash.
    case QEvent::NonClientAreaMouseButtonPress: CloseSplash(); return true;
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // Left clicks pass through, so the picture button and Continue still work.
        if (button == Qt::RightButton || button == Qt::MiddleButton) {
            CloseSplash();
            return true;
        }
        return false;
    }
    default: return QObject::eventFilter(watched, event);
    }
}

#include "app/DovaneDoc.h"

#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "platform/MessageBox.h"
#include "query/ui/DovaneQueryView.h"
#include "reports/ui/DovaneReportView.h"
#include "store/DovaneDatabase.h"

#include <QFile>

CDovaneDoc::CDovaneDoc(CRecentFileList& recentFiles, QObject* parent)
    : QObject(parent), recentFiles_(recentFiles)
{}

CDovaneDoc::~CDovaneDoc() { CloseReport(); }

void CDovaneDoc::CloseReport()
{
    if (!report_)
        return;
    HMOXDOC report = report_;
    report_ = nullptr;
    // Without its viewer (the frame is gone) the preview went with it and took the document
    // along: only MoxCloseDoc, which knows freed documents, may still be called.
    if (viewer_) {
        if (viewer_->Report() == report)
            viewer_->ShowReport(nullptr);
        // The preview goes before the document does.
        if (MoxIsPreviewVisible(report))
            MoxClosePreview(report);
    }
    MoxCloseDoc(report);
}

// The message comes while the engine is still destroying the window, which then frees the
// document itself (auto delete): the handle is dropped now and closed once control is back in
// the event loop, when closing a document the engine already freed does nothing.
void CDovaneDoc::OnPreviewDestroyed(void* doc)
{
    if (!doc || doc != report_)
        return;
    report_ = nullptr;
    QMetaObject::invokeMethod(
        this, [doc] { MoxCloseDoc(static_cast<HMOXDOC>(doc)); }, Qt::QueuedConnection);
}

QString CDovaneDoc::ExtensionOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

bool CDovaneDoc::CanOpenForReading(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return true;
    MessageBox(("Cannot open the document " + path + ".\n" + file.errorString()).toStdString(), {},
               MB_OK | MB_ICONWARNING);
    return false;
}

bool CDovaneDoc::IsDatasetOpen() const { return TheDatabase().IsOpen(); }

void CDovaneDoc::CloseDataset() { TheDatabase().CloseDataset(); }

bool CDovaneDoc::CompactDataset()
{
    const Outcome compacted = TheDatabase().CompactDataset();
    ShowMessages(compacted.Messages());
    return compacted.Succeeded();
}

bool CDovaneDoc::OnOpenDocument(const QString& path)
{
    CDovaneDatabase& database = TheDatabase();
    if (database.IsOpen() && path.toStdString() == database.currentDatasetPath())
        return false;
    if (!CanOpenForReading(path))
        return false;
    const QString extension = ExtensionOf(path);
    if (extension == QLatin1String("mox")) {
        extension_ = extension;
        return OpenReport(path);
    }
    if (extension == QLatin1String("tvd")) {
        extension_ = extension;
        return OpenDataset(path);
    }
    return false;
}

bool CDovaneDoc::OpenReport(const QString& path)
{
    CDovaneDatabase& database = TheDatabase();
    if (!frame_ || !frame_->ReportView()) {
        if (database.IsOpen())
            database.CloseDataset();
        waitingReport_ = path;
        emit reportWaiting();
        return true;
    }
    waitingReport_.clear();
    // The engine checks the file first: a file that is not a whole report leaves everything as
    // it was, with a message, instead of an empty viewer.
    HMOXDOC report = MoxOpenDocFile(frame_->ReportView(), path.toLocal8Bit().constData(),
                                    "Tavrin Report Viewer", kReportOpenFlags);
    if (!report) {
        MessageBox("Unable to open report " + path.toStdString(), {}, MB_OK | MB_ICONERROR);
        return false;
    }
    if (database.IsOpen())
        database.CloseDataset();
    CloseReport();
    report_ = report;
    CDovaneReportView* view = frame_->ReportView();
    connect(view, &CDovaneReportView::previewDestroyed, this, &CDovaneDoc::OnPreviewDestroyed,
            Qt::UniqueConnection);
    view->ShowReport(report);
    viewer_ = view;
    frame_->QueryView()->ResetView();
    frame_->ArrangeToolBars(ScreenToolBar::AllHidden, 0);
    frame_->SwitchScreen(frame_->ReportView());
    frame_->SetMainTitle((path + QString::fromLatin1(kMainTitleSuffix)).toStdString());
    return true;
}

bool CDovaneDoc::OpenDataset(const QString& path)
{
    CDovaneDatabase& database = TheDatabase();
    // A file that is not a dataset is refused before anything closes: the open dataset, the
    // title, the recent files and the menus stay as they were.
    if (const Outcome usable = database.CheckDatasetFile(path.toStdString()); !usable) {
        ShowMessages(usable.Messages());
        return false;
    }
    CompactDataset();
    database.SetCurrentDatasetPath(path.toStdString());
    CloseReport();
    const Outcome opened = database.OpenDataset(path.toStdString());
    ShowMessages(opened.Messages());
    if (!opened) {
        MessageBox("Unable to open dataset " + path.toStdString());
        return false;
    }
    database.RunFirstLoads();
    // A damaged dataset is open read-only: the user learns it before reading what is there.
    if (const std::string damage = database.Connection().DamageNotice(); !damage.empty())
        MessageBox(damage, {}, MB_OK | MB_ICONWARNING);
    if (frame_) {
        frame_->ShowDatasetAccess(database.ReadOnlyReason());
        frame_->BackToStartScreen();
    }
    recentFiles_.Add(path);
    return true;
}

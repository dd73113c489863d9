/*
 * Helpers and fixtures for the application tests. They make dataset and report files in a scratch
 * folder, send settings to a temporary folder, and close the shared database after each test.
 * FrameHarness builds the app, then the document, then the frame, which takes both, and hands the
 * frame back to the document. It gives the frame recording screens held by raw pointers, and
 * TearDown releases the frame before the document and the app.
 */
#include "tests/app/AppFixture.h"

#include "app/FrameToolBars.h"

#include "platform/Settings.h"
#include "screens/CommandIds.h"
#include "store/DatasetTemplate.h"
#include "store/DovaneDatabase.h"
#include "tests/support/TestQuerySession.h"

#include <QCoreApplication>
#include <QToolBar>

// The process id separates test processes running at once, and the counter separates fixtures
// within one process, giving names like "TAVRIN-test-4242-3".
QString UniqueInstanceName()
{
    static int counter = 0;
    return QStringLiteral("TAVRIN-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

std::string MakeDataset(const TempFolder& folder, const std::string& name)
{
    std::string error;
    const std::string path = folder.Path(name);
    // EXPECT rather than ASSERT reports the engine's error and still returns the path.
    EXPECT_TRUE(CreateDataset(path, error)) << error;
    return path;
}

std::string MakeReport(const TempFolder& folder, const std::string& name)
{
    const std::string path = folder.Path(name);
    HMOXDOC report = MoxOpenDoc(nullptr, "Test report", 0);
    MoxPrint(report, 200, 200, "A report for the viewer");
    EXPECT_EQ(MoxWriteDoc(report, path.c_str()), 1) << "last error " << MoxGetLastError(report);
    MoxCloseDoc(report);
    return path;
}

QWidget* MainSaveButton(CMainFrame& frame)
{
    CFrameToolBars& bars = frame.ToolBars();
    return bars.MainBar()->widgetForAction(bars.SaveButton());
}

void AppTestBase::SetUp()
{
    // Stops the test before the settings are pointed at a folder that was not made.
    ASSERT_TRUE(settings_.isValid());
    UseSettingsFolder(settings_.path());
}

void AppTestBase::TearDown()
{
    // TheDatabase is shared by every test. Closing it and clearing its path keeps a test from
    // seeing the dataset of the one before.
    TheDatabase().CloseDataset();
    TheDatabase().SetCurrentDatasetPath("");
}

bool StartedApp::Start(const std::vector<std::string>& arguments, bool splash)
{
    if (!splash)
        WriteUiSetting(kShowSplashSetting, 0);
    app_ = std::make_unique<CDovaneApp>(instanceName_);
    return app_->InitInstance(ParseCommandLine(arguments));
}

void StartedApp::TearDown()
{
    // The program copy is destroyed before the shared database is closed.
    app_.reset();
    AppTestBase::TearDown();
}

void FrameHarness::SetUp()
{
    AppTestBase::SetUp();
    app_ = std::make_unique<CDovaneApp>(UniqueInstanceName());
    doc_ = std::make_unique<CDovaneDoc>(recent_);
    frame_ = std::make_unique<CMainFrame>(*app_, *doc_);
    doc_->SetFrame(frame_.get());
    // The fixture keeps only plain pointers to the screens and deletes none of them itself.
    params_ = new Recording<CDovaneParamEdit>(TheDatabase());
    values_ = new Recording<CDovaneValueEdit>(TheDatabase().Params());
    items_ = new Recording<CDovaneItemEdit>(TheDatabase());
    queryEdit_ = new Recording<CDovaneQueryEdit>(TestQuerySession());
    queryView_ = new CDovaneQueryView(TestQuerySession());
    report_ = new CDovaneReportView;
    // The commands whose way from the frame to a screen the tests follow: they reach the screen
    // and run nothing there.
    params_->Intercept({ID_PARAMS_SAVE});
    values_->Intercept({ID_VALUES_SAVE});
    items_->Intercept({ID_ITEMS_SAVE});
    queryEdit_->Intercept({ID_QUERY_RUN, ID_QUERY_NEW, ID_QUERY_SAVE, ID_QUERY_DELETE,
                           ID_QUERY_DELETE_CURRENT, ID_QUERY_CLOSE});
    frame_->AddScreens(params_, values_, items_, queryEdit_, queryView_, report_);
    frame_->show();
}

void FrameHarness::TearDown()
{
    // The frame is released first because it was built on references to the app and the document.
    frame_.reset();
    doc_.reset();
    app_.reset();
    AppTestBase::TearDown();
}

std::string FrameHarness::OpenNewDataset(const std::string& name)
{
    const std::string path = MakeDataset(folder_, name);
    EXPECT_TRUE(doc_->OnOpenDocument(QString::fromStdString(path)));
    EXPECT_TRUE(TheDatabase().IsOpen());
    return path;
}

// The report viewer: a report file opened from File Open, the command line, a drop or a second
// copy is shown with the engine's preview embedded, filling the view and taking the focus; the
// file is never changed; another document closes the preview and the report first; the preview's
// destroy message closes the report.
#include "tests/app/AppFixture.h"

#include "platform/FileDialogs.h"
#include "platform/WindowMessage.h"
#include "screens/CommandIds.h"
#include "store/DovaneDatabase.h"
#include "tests/support/BuildFolders.h"

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

bool IsShowing(CMainFrame& frame, CDovaneReportView* view)
{
    // Both pointers are compared as the common screen-view type that ActiveView returns.
    return frame.ActiveView() == static_cast<CDovaneScreenView*>(view);
}

}  // namespace

TEST_F(FrameHarness, AnOpenedReportIsEmbeddedFillingTheViewAndTakesTheFocus)
{
    const std::string path = MakeReport(folder_, "result.mox");
    ASSERT_TRUE(doc_->OnOpenDocument(QString::fromStdString(path)));
    // The view must hold the very document handle the document opened.
    ASSERT_EQ(report_->Report(), doc_->ReportDocument());
    QWidget* preview = report_->PreviewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(report_->isAncestorOf(preview)) << "the preview is a child of the view";
    EXPECT_TRUE(preview->isVisible());
    // A geometry equal to rect means the preview sits at the view's origin and has its full size.
    EXPECT_EQ(preview->geometry(), report_->rect());

    // The frame grows by 120 by 80 pixels; processing events delivers the resize before the
    // geometry is compared again.
    frame_->resize(frame_->width() + 120, frame_->height() + 80);
    QApplication::processEvents();
    EXPECT_EQ(preview->geometry(), report_->rect()) << "the preview follows the view's size";

    // Asking the view for focus must end with the focus inside the preview, either on it or on one
    // of its children.
    report_->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(report_->hasFocus()) << "the view hands the focus on";
    EXPECT_TRUE(preview->isAncestorOf(QApplication::focusWidget()) ||
                preview == QApplication::focusWidget());
    // A report is shown at its own size, scale 1.0.
    EXPECT_DOUBLE_EQ(MoxGetScale(doc_->ReportDocument()), 1.0);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(report_);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Report"));
}

TEST_F(FrameHarness, AnOpenedReportFileStaysAsItWas)
{
    const std::string path = MakeReport(folder_, "result.mox");
    const std::string before = ReadWholeFile(path);
    ASSERT_TRUE(doc_->OnOpenDocument(QString::fromStdString(path)));
    // Whatever the preview's keys do, nothing writes to the file.
    for (int key : {MOX_KEY_NEXT_PAGE, MOX_KEY_ZOOM_IN, MOX_KEY_FULL_PAGE, MOX_KEY_CLOSE})
        MoxSendKey(doc_->ReportDocument(), key);
    doc_->CloseReport();
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(report_->Report(), nullptr);
}

TEST_F(FrameHarness, AnotherReportClosesThePreviewAndTheReportShownBefore)
{
    const std::string first = MakeReport(folder_, "first.mox");
    const std::string second = MakeReport(folder_, "second.mox");
    ASSERT_TRUE(doc_->OnOpenDocument(QString::fromStdString(first)));
    HMOXDOC old = doc_->ReportDocument();
    // The engine gives a window handle only while a document is open, so a null handle for the old
    // document below shows it was closed.
    ASSERT_NE(MoxGetWindowHandle(old), nullptr);
    ASSERT_TRUE(doc_->OnOpenDocument(QString::fromStdString(second)));
    EXPECT_NE(doc_->ReportDocument(), nullptr);
    EXPECT_EQ(MoxGetWindowHandle(old), nullptr) << "the old document is closed";
    EXPECT_EQ(report_->Report(), doc_->ReportDocument());
    ASSERT_NE(report_->PreviewWindow(), nullptr);
    EXPECT_EQ(report_->PreviewWindow()->geometry(), report_->rect());
    // The title carries the full path of the report now shown, followed by the program name.
    EXPECT_EQ(frame_->windowTitle().toStdString(), second + " - Tavrin");
}

TEST_F(FrameHarness, ThePreviewsDestroyMessageClosesTheReport)
{
    ASSERT_TRUE(doc_->OnOpenDocument(QString::fromStdString(MakeReport(folder_, "result.mox"))));
    HMOXDOC report = doc_->ReportDocument();
    // The destroy message carries the document handle as its last argument; the view answers 1 and
    // drops the report at once.
    EXPECT_EQ(SendWindowMessage(static_cast<QWidget*>(report_), MOX_MSG_DESTROY_WINDOW, 0,
                                reinterpret_cast<intptr_t>(report)),
              1);
    EXPECT_EQ(doc_->ReportDocument(), nullptr);
    EXPECT_EQ(report_->Report(), nullptr);
    // The engine's document is closed only once pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(MoxGetWindowHandle(report), nullptr) << "the document is closed";
}

TEST_F(StartedApp, FileOpenDropAndASecondCopyOpenReportsInTheViewer)
{
    ASSERT_TRUE(Start());
    const std::string opened = MakeReport(folder_, "opened.mox");
    // The upper-case name shows that the report suffix is accepted in either case.
    const std::string dropped = MakeReport(folder_, "DROPPED.MOX");
    const std::string handed = MakeReport(folder_, "handed.mox");

    {
        ScriptedFileDialogs dialogs;
        dialogs.Answer(opened);
        Frame().OnCommand(ID_FILE_OPEN);
    }
    EXPECT_TRUE(IsShowing(Frame(), Frame().ReportView()));
    EXPECT_EQ(Frame().windowTitle().toStdString(), opened + " - Tavrin");

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    const QPoint at = Frame().centralWidget()->geometry().center();
    // The enter event is sent before the drop, as in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    EXPECT_EQ(Frame().windowTitle().toStdString(), dropped + " - Tavrin");

    CDovaneApp second(instanceName_);
    // A second copy started under the same instance name hands its file to the running one and
    // ends; the first opens it later from its event loop, so the title is awaited for up to two
    // seconds.
    EXPECT_FALSE(second.InitInstance(ParseCommandLine({handed})));
    EXPECT_EQ(second.MainFrame(), nullptr) << "the second copy ends without a window";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Frame().windowTitle().toStdString() == handed + " - Tavrin"; }, 2000));
    EXPECT_TRUE(IsShowing(Frame(), Frame().ReportView()));
    ASSERT_NE(Frame().ReportView()->PreviewWindow(), nullptr);
    EXPECT_TRUE(Frame().ReportView()->PreviewWindow()->isVisible());
    Frame().ReportView()->grab().save(ScreenshotFolder() + "report-view.png");
}

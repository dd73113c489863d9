// The preview window: zoom rules, the status bar, page navigation by keys, the key table, open
// flags, the activation click, closing with the host's answers, accessibility of the tool bar,
// and screenshots of a three-page preview.
#include "PreviewHost.h"

#include "moxprint.h"
#include "moxprint/core/MoxDocument.h"
#include "moxprint/preview/KeyTable.h"
#include "moxprint/preview/PreviewClient.h"
#include "moxprint/preview/PreviewFrame.h"
#include "moxprint/preview/PreviewStatusBar.h"
#include "moxprint/preview/PrintDialogs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <cstring>

namespace {

// Builds an unpreviewed document with `pages` pages, each holding a heading and a box; a page
// break comes before every page but the first.
HMOXDOC PagesDocument(QWidget* host, int pages, uint32_t flags = kFixed)
{
    HMOXDOC doc = MoxOpenDoc(host, "Query Report - Minerals", flags);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            MoxPageBreak(doc);
        MoxSetFont(doc, "Arial", 14);
        MoxWrite(doc, 200, 200, 1900, -1, ("Page " + std::to_string(page)).c_str());
        MoxBox(doc, 200, 400, 1000, 900);
    }
    return doc;
}

// The window handle of a document is the frame widget itself.
RFrameWindow* FrameOf(HMOXDOC doc)
{
    return static_cast<RFrameWindow*>(static_cast<QWidget*>(MoxGetWindowHandle(doc)));
}

// Screenshots go under the folder named by the environment variable, which is created if it is
// absent.
QString ScreenshotPath(const char* name)
{
    const QString folder = qEnvironmentVariable("TAVRIN_BINARY_DIR") + "/screenshots/moxprint";
    QDir().mkpath(folder);
    return folder + "/" + name;
}

TEST(PreviewZoom, StepsBelowOneAndTwiceTheStepAboveIt)
{
    struct Case {
        const char* why;
        double start;
        int function;
        double expected;
    };
    // Below 1.0 a step is 0.25, and from 1.0 upwards it is 0.5, so zooming out from 1.0 gives 0.75
    // but zooming out from 1.5 gives 1.0.
    const Case cases[] = {
        {"at 1.0 zoom in adds twice the step", 1.0, MOX_KEY_ZOOM_IN, 1.5},
        {"above 1.0 zoom in adds twice the step", 1.5, MOX_KEY_ZOOM_IN, 2.0},
        {"above 1.0 zoom out takes twice the step", 1.5, MOX_KEY_ZOOM_OUT, 1.0},
        {"at 1.0 zoom out takes one step", 1.0, MOX_KEY_ZOOM_OUT, 0.75},
        {"below 1.0 zoom in adds one step", 0.5, MOX_KEY_ZOOM_IN, 0.75},
        {"scale 1:1", 2.5, MOX_KEY_SCALE_1_1, 1.0},
        {"full page is the smallest zoom", 2.5, MOX_KEY_FULL_PAGE, 0.25},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh document so that no earlier zoom carries over.
        HMOXDOC doc = PagesDocument(nullptr, 1);
        MoxSetScale(doc, c.start);
        ASSERT_EQ(MoxSendKey(doc, c.function), 1);
        EXPECT_DOUBLE_EQ(MoxGetScale(doc), c.expected) << c.why;
        EXPECT_EQ(MoxCloseDoc(doc), 1);
    }
}

TEST(PreviewZoom, ZoomInStopsAtTheLargestZoom)
{
    HMOXDOC doc = PagesDocument(nullptr, 1);
    MoxSetMaxScale(doc, 5.0);
    MoxSetScale(doc, 4.8);
    // 4.8 + 0.5 would be 5.3, so the scale is clamped to the 5.0 maximum.
    MoxSendKey(doc, MOX_KEY_ZOOM_IN);
    EXPECT_DOUBLE_EQ(MoxGetScale(doc), 5.0);
    MoxSendKey(doc, MOX_KEY_ZOOM_IN);
    EXPECT_DOUBLE_EQ(MoxGetScale(doc), 5.0);
    // At the maximum the zoom-in action is disabled.
    EXPECT_FALSE(FrameOf(doc)->Action(CmdZoomIn)->isEnabled());
    MoxCloseDoc(doc);
}

TEST(PreviewStatusBar, ShowsPageOfPagesAndTheZoomFactor)
{
    HMOXDOC doc = PagesDocument(nullptr, 3);
    ASSERT_EQ(MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL), 1);
    RFrameWindow* frame = FrameOf(doc);
    EXPECT_EQ(frame->StatusBar()->PageText(), "1 / 3");
    EXPECT_EQ(frame->StatusBar()->ZoomText(), "x 1");
    MoxSendKey(doc, MOX_KEY_ZOOM_OUT);
    EXPECT_EQ(frame->StatusBar()->ZoomText(), "x 0.75");
    // Page 1: first and previous are disabled, next and last enabled.
    EXPECT_FALSE(frame->Action(CmdFirstPage)->isEnabled());
    EXPECT_FALSE(frame->Action(CmdPreviousPage)->isEnabled());
    EXPECT_TRUE(frame->Action(CmdNextPage)->isEnabled());
    MoxCloseDoc(doc);
}

TEST(PreviewKeys, PageKeysMoveThroughThePages)
{
    HMOXDOC doc = PagesDocument(nullptr, 5);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    QWidget* view = FrameOf(doc)->Client();
    // Page keys are sent to the client view, because it is the widget that handles them.
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(MoxGetVisualPage(doc), 1) << "Page Up on page 1 does nothing";
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(MoxGetVisualPage(doc), 5) << "Ctrl+Page Down goes to the last page";
    EXPECT_EQ(FrameOf(doc)->StatusBar()->PageText(), "5 / 5");
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(MoxGetVisualPage(doc), 4);
    QTest::keyClick(view, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(MoxGetVisualPage(doc), 1);
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_DOUBLE_EQ(MoxGetScale(doc), 1.5) << "Insert zooms in";
    // With Control held, Insert maps to another function, so 1.5 returns to 1.0 rather than
    // growing to 2.0.
    QTest::keyClick(view, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(MoxGetScale(doc), 1.0) << "Ctrl+Insert is scale 1:1, not zoom in";
    MoxCloseDoc(doc);
}

TEST(PreviewKeys, ThePageNumberBoxGoesToTheTypedPageAndClampsIt)
{
    HMOXDOC doc = PagesDocument(nullptr, 3);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    RFrameWindow* frame = FrameOf(doc);
    // Return in the view opens the page number box in the status bar.
    QTest::keyClick(frame->Client(), Qt::Key_Return);
    QLineEdit* box = frame->StatusBar()->PageBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    box->clear();
    // The box filters its input, so only the digit stays.
    QTest::keyClicks(box, "2x");  // the letter is refused
    EXPECT_EQ(box->text(), "2");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(MoxGetVisualPage(doc), 2);
    frame->Command(CmdPageNumber);
    box->setText("99");
    // Tab also commits the typed page; 99 is clamped to the last page, 3.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(MoxGetVisualPage(doc), 3) << "a page beyond the last goes to the last";
    MoxCloseDoc(doc);
}

TEST(PreviewKeys, LookupScoresModifiersAndPrefersTheFirstOnTies)
{
    MoxKeyTable keys;
    auto none = [](int) { return false; };
    auto ctrl = [](int key) { return key == MOX_VK_CONTROL; };
    // The same key with Control held selects the entry that needs Control; with no modifiers it
    // selects the plain one.
    EXPECT_EQ(keys.Lookup(MOX_VK_NEXT, none), MOX_KEY_NEXT_PAGE);
    EXPECT_EQ(keys.Lookup(MOX_VK_NEXT, ctrl), MOX_KEY_LAST_PAGE);
    EXPECT_EQ(keys.Lookup('G', none), MOX_KEY_GRID);
    // A key with no entry gives -1.
    EXPECT_EQ(keys.Lookup('Q', none), -1);
    // Redefining a key: two entries on F5, the first wins.
    ASSERT_TRUE(keys.Define(MOX_KEY_INFO, {MOX_VK_F1 + 4, 0, 0}));
    ASSERT_TRUE(keys.Define(MOX_KEY_HELP, {MOX_VK_F1 + 4, 0, 0}));
    // HELP wins although INFO was defined on F5 first, so a tie is not settled by the order of
    // Define calls.
    EXPECT_EQ(keys.Lookup(MOX_VK_F1 + 4, none), MOX_KEY_HELP);
    // Function numbers outside the table are refused.
    EXPECT_FALSE(keys.Define(25, {1, 0, 0}));
    EXPECT_FALSE(keys.Define(-1, {1, 0, 0}));
}

TEST(PreviewFlags, ReportFileFlagsHideCloseAndKeepPrintWorking)
{
    PreviewHost host;
    host.resize(600, 500);
    host.show();
    // Only the effects asserted here are relied on: no close or help buttons, a print button, and
    // a child frame sized to its host.
    HMOXDOC doc = PagesDocument(&host, 1, 0x3E700 & ~MOX_OPEN_READ_ONLY);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    RFrameWindow* frame = FrameOf(doc);
    EXPECT_EQ(frame->Action(CmdClose), nullptr) << "no close button";
    EXPECT_EQ(frame->Action(CmdHelp), nullptr);
    EXPECT_NE(frame->Action(CmdPrint), nullptr);
    EXPECT_EQ(frame->geometry(), host.rect()) << "a child preview fills its host";
    MoxSendKey(doc, MOX_KEY_CLOSE);
    QCoreApplication::processEvents();
    // The close key is ignored and the host is never asked whether it may close.
    EXPECT_TRUE(frame->isVisible()) << "the close key does nothing";
    EXPECT_TRUE(host.Params(MOX_MSG_CAN_CLOSE).empty());

    // Printing to a file needs no installed printer.
    MoxSetDevToFile(doc, 1);
    MoxSetDevFileName(doc, "unused.pdf");
    int dialogs = 0;
    // The responder stands in for the print dialog; returning false cancels it.
    SetPrintDialogResponder([&](QPrinter&, PrinterChoice) {
        ++dialogs;
        return false;
    });
    QTest::keyClick(frame->Client(), Qt::Key_F2);
    // The responder is cleared, so later code does not call a lambda that refers to this test's
    // local counter.
    SetPrintDialogResponder({});
    EXPECT_EQ(dialogs, 1) << "F2 prints, through the print dialog";
    QCoreApplication::processEvents();
    // The host receives two print messages, with these wParams in this order.
    EXPECT_EQ(host.Params(MOX_MSG_PRINT), (std::vector<uintptr_t>{4, 3}));
    host.resize(700, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), host.rect()) << "and follows its size";
    EXPECT_EQ(MoxCloseDoc(doc), 1);
}

TEST(PreviewMouse, TheActivatingClickOnlyActivates)
{
    QWidget other;
    other.show();
    HMOXDOC doc = PagesDocument(nullptr, 1);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    RFrameWindow* frame = FrameOf(doc);
    // Another window takes activation so that the next click lands on an inactive preview.
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(frame->isActiveWindow());
    QWidget* page = frame->Client()->viewport();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_DOUBLE_EQ(MoxGetScale(doc), 1.0) << "the first click activates only";
    QApplication::setActiveWindow(frame);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_DOUBLE_EQ(MoxGetScale(doc), 1.5) << "the second click zooms in";
    QTest::mouseClick(page, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_DOUBLE_EQ(MoxGetScale(doc), 1.0) << "a right click zooms out";
    // 240 eighths of a degree is two notches of 120, so Control plus the wheel adds 2 x 0.1 to
    // 1.0.
    QWheelEvent wheel(QPointF(50, 50), page->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page, &wheel);
    EXPECT_NEAR(MoxGetScale(doc), 1.2, 1e-9) << "Ctrl+wheel: 0.1 per notch";
    MoxCloseDoc(doc);
}

TEST(PreviewClosing, TheHostsCanCloseAnswerDecides)
{
    PreviewHost host;
    // The host's answer to the can-close message decides whether closing goes ahead; 1 keeps the
    // preview open.
    host.answers[MOX_MSG_CAN_CLOSE] = [](uintptr_t) { return 1; };
    HMOXDOC doc = PagesDocument(&host, 1);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    // QPointer turns null when the frame is deleted, which the final checks rely on.
    QPointer<QWidget> frame = FrameOf(doc);
    frame->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible()) << "can-close answered 1 keeps the preview";
    EXPECT_EQ(MoxGetWindowHandle(doc), frame.data());

    host.answers[MOX_MSG_CAN_CLOSE] = [](uintptr_t) { return 0; };
    MoxEnableAutoDelete(doc, 0);
    frame->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible()) << "without auto delete the preview only hides";
    EXPECT_EQ(host.Params(MOX_MSG_CLOSE_WINDOW).size(), 1u);
    EXPECT_EQ(MoxGetPageCount(doc), 1) << "and the document stays";

    MoxEnableAutoDelete(doc, 1);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    frame->close();
    QCoreApplication::processEvents();
    // The frame deletes itself later, so deferred deletes are run here before its pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.Params(MOX_MSG_DESTROY_WINDOW).size(), 1u);
    EXPECT_TRUE(frame.isNull()) << "with auto delete the window goes";
    EXPECT_EQ(MoxGetWindowHandle(doc), nullptr) << "and the document with it";
    // The document closes after its window has gone, and the call still returns 1.
    EXPECT_EQ(MoxCloseDoc(doc), 1) << "closing a freed document again is harmless";
}

TEST(PreviewAccessibility, ToolButtonsAreNamedByTheirToolTips)
{
    // MOX_OPEN_GRID_BUTTON adds the grid button that the expected list includes.
    HMOXDOC doc = PagesDocument(nullptr, 2, kFixed | MOX_OPEN_GRID_BUTTON);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    RFrameWindow* frame = FrameOf(doc);
    const QStringList expected = {"Print the Document",
                                  "eMail",
                                  "Set Scale 1:1",
                                  "Show Full Page",
                                  "Zoom in",
                                  "Zoom out",
                                  "Show / Hide Grid",
                                  "Go to First Page",
                                  "Go to Previous Page",
                                  "Go to Next Page",
                                  "Go to Last Page",
                                  "Help on Control",
                                  "Program Information",
                                  "Close Preview"};
    QStringList names;
    // Separators have no button and are skipped; every other action must expose its tool tip as
    // its accessible name.
    for (QAction* action : frame->ToolBar()->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* button = frame->ToolBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        names << accessible->text(QAccessible::Name);
        EXPECT_EQ(action->toolTip(), accessible->text(QAccessible::Name));
    }
    EXPECT_EQ(names, expected) << "the Part's order";
    // The page view must take keyboard focus, because the page keys are handled there.
    EXPECT_EQ(frame->Client()->focusPolicy(), Qt::StrongFocus) << "the page view takes the keys";
    MoxCloseDoc(doc);
}

// The value change events themselves reach only an active accessibility bridge, which the
// offscreen platform never starts: what assistive technology reads back is checked here.
TEST(PreviewAccessibility, StatusSegmentsAreNamedByWhatTheyShowAndGiveTheirTextAsValue)
{
    HMOXDOC doc = PagesDocument(nullptr, 3);
    ASSERT_EQ(MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL), 1);
    MoxStatusBar* bar = FrameOf(doc)->StatusBar();
    struct Case {
        QWidget* segment;
        const char* name;
        const char* value;
        const char* description;
        const char* why;
    };
    const Case before[] = {
        {bar->ZoomSegment(), "Zoom", "x 1", "Zoom Factor", "the tool tip describes, never names"},
        {bar->PageSegment(), "Page", "1 / 3", "enter page# with mouse-click",
         "the page of pages is read as the value"},
    };
    for (const Case& c : before) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.segment);
        ASSERT_NE(accessible, nullptr) << c.why;
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name) << c.why;
        EXPECT_EQ(accessible->text(QAccessible::Value), c.value) << c.why;
        EXPECT_EQ(accessible->text(QAccessible::Description), c.description) << c.why;
        // The desktop bridge passes the value on only as text: a reader reads it there.
        ASSERT_NE(accessible->textInterface(), nullptr) << c.why;
        // Text(0, -1) asks for the whole text, which must equal the value.
        EXPECT_EQ(accessible->textInterface()->text(0, -1), c.value) << c.why;
        EXPECT_EQ(accessible->textInterface()->characterCount(), int(strlen(c.value))) << c.why;
    }
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(bar->PageSegment());
    ASSERT_NE(page->actionInterface(), nullptr);
    EXPECT_TRUE(
        page->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        << "the page segment is still pressed to type a page number";

    // Zooming and paging must update the value the segments report, while their names stay the
    // same.
    MoxSendKey(doc, MOX_KEY_ZOOM_IN);
    MoxSendKey(doc, MOX_KEY_NEXT_PAGE);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar->ZoomSegment())->text(QAccessible::Value),
              "x 1.5");
    EXPECT_EQ(page->text(QAccessible::Value), "2 / 3");
    EXPECT_EQ(page->textInterface()->text(0, -1), "2 / 3");
    EXPECT_EQ(page->text(QAccessible::Name), "Page") << "the name stays what the segment is";
    MoxCloseDoc(doc);
}

TEST(PreviewWindow, WithoutHostingAppFunctionsAnswerWithErrors)
{
    // The C interface test covers a process without any application; here: a status text and
    // a language outside the table change nothing and do not crash.
    HMOXDOC doc = PagesDocument(nullptr, 1);
    MoxWriteStatusbar(doc, "Working");
    EXPECT_EQ(FrameOf(doc)->StatusBar()->StatusText(), "Working");
    // An empty status text shows "Ready" instead.
    MoxWriteStatusbar(doc, "");
    EXPECT_EQ(FrameOf(doc)->StatusBar()->StatusText(), "Ready");
    // Language 12 lies outside the table and leaves the tool tips unchanged.
    MoxSetGUILanguage(doc, 12);
    EXPECT_EQ(FrameOf(doc)->Action(CmdPrint)->toolTip(), "Print the Document");
    // A function number outside the key table is refused with 0.
    EXPECT_EQ(MoxDefineKey(doc, 30, 'A', 0, 0), 0);
    MoxCloseDoc(doc);
}

TEST(PreviewCommands, HelpGoesToTheHostWhenRoutedElseTheUsageDialogOpens)
{
    PreviewHost host;
    HMOXDOC doc = PagesDocument(&host, 1);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    RFrameWindow* frame = FrameOf(doc);
    MoxSendKey(doc, MOX_KEY_HELP);
    // With help routing off, help opens a child dialog whose object name is "Usage".
    QDialog* usage = frame->findChild<QDialog*>("Usage");
    ASSERT_NE(usage, nullptr) << "help routing off: the Usage dialog";
    EXPECT_TRUE(usage->isVisible());
    usage->accept();
    MoxEnableHelpRouting(doc, 1);
    MoxSendKey(doc, MOX_KEY_HELP);
    QCoreApplication::processEvents();
    // With routing on, help goes to the host as a single help message instead.
    EXPECT_EQ(host.Params(MOX_MSG_HELP).size(), 1u) << "help routing on: the host's help";

    MoxSendKey(doc, MOX_KEY_INFO);
    auto* information = frame->findChild<QMessageBox*>("Information");
    ASSERT_NE(information, nullptr);
    EXPECT_TRUE(information->text().contains("3.20")) << information->text().toStdString();
    information->accept();
    MoxCloseDoc(doc);
}

TEST(PreviewStatusBar, ThePageScrollerMovesByOneAndByTenPages)
{
    HMOXDOC doc = PagesDocument(nullptr, 25);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    QScrollBar* scroller = FrameOf(doc)->StatusBar()->PageScroller();
    EXPECT_EQ(scroller->minimum(), 1);
    EXPECT_EQ(scroller->maximum(), 25);
    // A single step moves one page (1 to 2) and a page step moves ten (2 to 12).
    scroller->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(MoxGetVisualPage(doc), 2);
    scroller->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(MoxGetVisualPage(doc), 12);
    scroller->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(MoxGetVisualPage(doc), 25);
    EXPECT_EQ(FrameOf(doc)->StatusBar()->PageText(), "25 / 25");
    MoxCloseDoc(doc);
}

TEST(PreviewWindow, CentringKeepsTheFrameOnTheScreen)
{
    HMOXDOC doc = PagesDocument(nullptr, 1);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    QWidget* frame = FrameOf(doc);
    const QRect screen = frame->screen()->geometry();
    MoxCenterPreview(doc, 700, 500, nullptr);
    EXPECT_EQ(frame->size(), QSize(700, 500));
    // Centring puts the frame's centre on the screen's centre, so its position is the centre minus
    // half of 700 x 500.
    EXPECT_EQ(frame->pos(), screen.center() - QPoint(350, 250)) << "centred on the screen";
    // A width of -2 means the screen's width; the oversized height must not push the frame above
    // or left of the screen.
    MoxCenterPreview(doc, -2, 50000, nullptr);
    EXPECT_EQ(frame->width(), screen.width()) << "-2 is the screen's width";
    EXPECT_GE(frame->x(), 0);
    EXPECT_GE(frame->y(), 0) << "never at a negative position";
    MoxCloseDoc(doc);
}

TEST(PreviewWindow, HidingKeepsTheDocumentAndShowingReturnsToTheFirstPage)
{
    HMOXDOC doc = PagesDocument(nullptr, 3);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    EXPECT_EQ(MoxIsPreviewVisible(doc), 1);
    MoxGotoVisualPage(doc, 3);
    // Closing the preview only hides it; the pages stay in the document.
    MoxClosePreview(doc);
    EXPECT_EQ(MoxIsPreviewVisible(doc), 0);
    EXPECT_EQ(MoxGetPageCount(doc), 3);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    EXPECT_EQ(MoxGetVisualPage(doc), 1);
    // Measure 1 switches the rulers to inches, which the corner label shows as "in.".
    MoxSetRulersMeasure(doc, 1);
    QLabel* corner = nullptr;
    for (QLabel* label : FrameOf(doc)->findChildren<QLabel*>())
        if (label->text() == "in.")
            corner = label;
    EXPECT_NE(corner, nullptr) << "the rulers' corner says in.";
    MoxCloseDoc(doc);
}

TEST(PreviewStatusBar, TheMeterOpensMovesAndCloses)
{
    HMOXDOC doc = PagesDocument(nullptr, 1);
    MoxPreviewDoc(doc, nullptr, MOX_SHOW_NORMAL);
    QProgressBar* meter = FrameOf(doc)->StatusBar()->Meter();
    EXPECT_FALSE(meter->isVisible());
    MoxOpenProgressBar(doc);
    EXPECT_TRUE(meter->isVisible());
    // The value is clamped to 0..100, so 140 shows as 100.
    MoxSetProgressBar(doc, 140);
    EXPECT_EQ(meter->value(), 100) << "kept within 0 .. 100";
    MoxSetBusyProgressBar(doc, 1);
    // A maximum of 0 is Qt's busy indicator, which shows activity without a share.
    EXPECT_EQ(meter->maximum(), 0) << "busy: no share";
    MoxCloseProgressBar(doc);
    EXPECT_FALSE(meter->isVisible());
    MoxCloseDoc(doc);
}

TEST(PreviewKeys, ScrollKeysScrollOnlyWithScrollers)
{
    HMOXDOC doc = PagesDocument(nullptr, 1);
    // At scale 2 the page is larger than the 600 x 500 window, so the vertical scroller has a
    // range.
    MoxSetScale(doc, 2.0);
    MoxPreviewDocSP(doc, 0, 0, 600, 500, MOX_SHOW_NORMAL);
    QScrollBar* vertical = FrameOf(doc)->Client()->verticalScrollBar();
    MoxSendKey(doc, MOX_KEY_SCROLL_DOWN);
    const int afterLine = vertical->value();
    EXPECT_GT(afterLine, 0);
    MoxSendKey(doc, MOX_KEY_PAGE_BOTTOM);
    EXPECT_EQ(vertical->value(), vertical->maximum());
    MoxSendKey(doc, MOX_KEY_PAGE_TOP);
    MoxSetPreviewWithScrollers(doc, 0);
    // With the scrollers off, a scroll key leaves the value at 0.
    MoxSendKey(doc, MOX_KEY_SCROLL_DOWN_PART);
    EXPECT_EQ(vertical->value(), 0) << "scrolling is off";
    MoxCloseDoc(doc);
}

TEST(PrinterSetup, TheDialogsAnswersAndTheSetupFile)
{
    TempFolder folder;
    HMOXDOC doc = PagesDocument(nullptr, 1);
    MoxSetDevToFile(doc, 1);
    MoxSetDevFileName(doc, "out.pdf");
    const std::string file = folder.Path("printer.setup");
    std::vector<PrinterChoice> asked;
    // Every dialog call is recorded, answered with OK and switched to landscape.
    SetPrintDialogResponder([&](QPrinter& printer, PrinterChoice kind) {
        asked.push_back(kind);
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    EXPECT_EQ(MoxSetupPrinter(doc, nullptr, 0), 0);
    // 2 is the orientation the responder chose in the dialog.
    EXPECT_EQ(MoxGetDevOrientation(doc), 2) << "the dialog's choice is kept";
    // Flag value 4 brings the plain print dialog instead of the setup dialog.
    EXPECT_EQ(MoxSetupPrinter(doc, nullptr, 4), 0);
    // Bit 0 skips the dialog and writes the setup file, so only two dialog kinds are recorded.
    EXPECT_EQ(MoxSetupPrinter(doc, file.c_str(), 1), 0) << "flags bit 0: no dialog, file written";
    EXPECT_EQ(asked,
              (std::vector<PrinterChoice>{PrinterChoice::SetupDialog, PrinterChoice::Dialog}));
    // Reading a setup file that does not exist returns 2.
    EXPECT_EQ(MoxSetupPrinter(doc, folder.Path("missing.setup").c_str(), 0), 2);
    EXPECT_EQ(MoxSetupPrinter(doc, file.c_str(), 0), 0) << "a read file needs no dialog";
    EXPECT_EQ(asked.size(), 2u);
    SetPrintDialogResponder([](QPrinter&, PrinterChoice) { return false; });
    // A cancelled dialog returns 1.
    EXPECT_EQ(MoxSetupPrinter(doc, nullptr, 0), 1) << "cancelled";
    // The responder is cleared so that no later code calls a lambda referring to this test's local
    // vector.
    SetPrintDialogResponder({});
    MoxCloseDoc(doc);
}

TEST(PreviewScreenshots, ThreePagesWithRulersAndGridAtTwoZooms)
{
    HMOXDOC doc = PagesDocument(nullptr, 3, kFixed | MOX_OPEN_GRID_BUTTON);
    MoxGotoPage(doc, 1);
    // Text added to page 1 after the document is built, so the first screenshot shows broken
    // lines.
    MoxSetFont(doc, "Times New Roman", 11);
    MoxWriteBox(doc, 200, 1000, 1900, -1,
                "A longer text that the layout breaks into lines, the same on screen as on paper.");
    MoxSetGridVisible(doc, 1);
    MoxPreviewDocSP(doc, 0, 0, 900, 800, MOX_SHOW_NORMAL);
    RFrameWindow* frame = FrameOf(doc);
    MoxSetScale(doc, 0.5);
    // Pending events are handled so that the frame repaints at the new scale before it is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(ScreenshotPath("preview-three-pages-x0.5.png")));
    MoxSetScale(doc, 1.5);
    MoxSendKey(doc, MOX_KEY_NEXT_PAGE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(ScreenshotPath("preview-three-pages-x1.5.png")));
    MoxCloseDoc(doc);
}

}  // namespace

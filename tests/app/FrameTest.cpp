// The main frame: screen switching, the document open, colours, drops, closing and the file
// commands.
#include "tests/app/AppFixture.h"
#include "tests/support/TestQuerySession.h"

#include "app/Commands.h"
#include "app/FrameToolBars.h"
#include "app/HelpWindow.h"
#include "app/MenuResources.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/WindowMessage.h"
#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"
#include "store/UserSample.h"
#include "widgets/ColourPopup.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QToolBar>

#include <filesystem>

namespace {

// This is the only message expected when a screen is asked for while no dataset is open.
constexpr const char* kNoDataset = "No dataset is opened";

bool IsActive(CMainFrame& frame, CDovaneScreenView* screen) { return frame.ActiveView() == screen; }

// Gives the query editor a current query with changes, so that its Save has something to write.
void ChangeAQuery(CDovaneQueryEdit& editor)
{
    CDovaneQuery& queries = TestQuerySession().Queries();
    queries.SetCurrentIndex(queries.AddQuery("NEW QUERY"));
    editor.SetModified(true);
}

// Opens the File menu as the user does and reads the state of its sample entry then.
bool SampleEntryEnabledWhenTheFileMenuOpens(CMainFrame& frame)
{
    // The File menu is the menu of the bar's first action. Opening it emits aboutToShow, so an
    // enabled state refreshed at that point is what gets read, not the state before opening.
    QMenu* file = frame.menuBar()->actions().value(0)->menu();
    file->popup(QPoint(0, 0));
    bool enabled = false;
    // Entries are matched by the command id kept in each action's data. If none matches, the
    // result stays false.
    for (QAction* item : file->actions())
        if (item->data().toInt() == ID_SAMPLE_DATASET)
            enabled = item->isEnabled();
    file->hide();
    return enabled;
}

// Drops `paths` on the frame as a file manager would.
void Drop(CMainFrame& frame, const QStringList& paths)
{
    // The enter event goes before the drop, as in a real drag, so a frame that accepts a drop only
    // after accepting the enter sees the same order.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = frame.centralWidget()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &drop);
}

}  // namespace

// ---- Screen switching -----------------------------------------------------------------------------

TEST_F(FrameHarness, WithoutADatasetEveryScreenCommandRefusesAndTheStartScreenStays)
{
    // For each screen command, three routes are checked: the greyed state, a direct OnCommand, and
    // GoToScreen, which alone must show the message.
    for (int command : {ID_PARAMETERS, ID_VALUES, ID_ITEMS, ID_QUERY}) {
        ScriptedMessages messages;
        EXPECT_FALSE(frame_->CommandState(command).enabled) << command;
        frame_->OnCommand(command);
        EXPECT_TRUE(messages.Texts().empty()) << "a greyed command runs nothing: " << command;
        // A screen asked for in another way (a screen's "<<" or ">>") is refused with a message.
        EXPECT_FALSE(frame_->GoToScreen(command)) << command;
        // Exactly one message per refused request, so a doubled message also fails.
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kNoDataset}) << command;
        EXPECT_TRUE(IsActive(*frame_, frame_->StartView())) << command;
    }
    // Duplicating has nothing to copy without a dataset, so it is greyed as well.
    EXPECT_FALSE(frame_->CommandState(ID_DUPLICATE_DATASET).enabled);
}

TEST_F(FrameHarness, EachScreenBringsItsMenuTitleToolBarAndSaveButton)
{
    const std::string path = OpenNewDataset();
    // side is the extra tool bar a screen shows beside the main bar; it is null when there is
    // none, and the colour bar is then placed after the main bar.
    const struct {
        int command;
        CDovaneScreenView* screen;
        int menu;
        const char* suffix;
        int save;
        QToolBar* side;
    } screens[] = {
        {ID_PARAMETERS, params_, IDR_PARAMETERS, " - [Parameters]", ID_PARAMS_SAVE, nullptr},
        {ID_VALUES, values_, IDR_VALUES, " - [Values]", ID_VALUES_SAVE, nullptr},
        {ID_ITEMS, items_, IDR_ITEMS, " - [Items]", ID_ITEMS_SAVE, nullptr},
        {ID_QUERY, queryEdit_, IDR_QUERY, " - [Query]", ID_QUERY_SAVE,
         frame_->ToolBars().QueryBar()},
    };
    CFrameToolBars& bars = frame_->ToolBars();
    for (const auto& s : screens) {
        ASSERT_TRUE(frame_->GoToScreen(s.command)) << s.suffix;
        EXPECT_TRUE(IsActive(*frame_, s.screen)) << s.suffix;
        EXPECT_EQ(frame_->ScreenMenu(), s.menu) << s.suffix;
        // The title is the dataset path, then " - Tavrin", then the screen's bracketed name, e.g.
        // "/tmp/a.tvd - Tavrin - [Items]".
        EXPECT_EQ(frame_->windowTitle().toStdString(), path + " - Tavrin" + s.suffix);
        EXPECT_EQ(bars.SaveCommand(), s.save) << s.suffix;
        EXPECT_TRUE(bars.SaveButton()->isVisible()) << s.suffix;
        // Only the query editor's entry names the query bar, so the bar must be hidden on every
        // other screen.
        EXPECT_EQ(bars.QueryBar()->isVisible(), s.side == bars.QueryBar()) << s.suffix;
        EXPECT_TRUE(bars.ColourBar()->isVisible()) << s.suffix;
        // The x positions are compared: the colour bar must start right of whichever bar the
        // screen uses.
        EXPECT_GT(bars.ColourBar()->x(), (s.side ? s.side : bars.MainBar())->x())
            << "the colour bar sits right of the screen's bar: " << s.suffix;
    }
    // The loop enters Parameters once, so exactly one reload; a second would mean a reload on
    // something other than entry.
    EXPECT_EQ(params_->reloads, 1) << "a screen is reloaded each time it is entered";

    // The query editor goes back to the start screen itself (when it may be left); this
    // recording one only hears the command. A screen's Close brings the start screen back.
    frame_->OnCommand(ID_QUERY_CLOSE);
    // The frame passes ID_QUERY_CLOSE to the editor and does not switch on its own, because the
    // editor decides whether it may be left.
    EXPECT_EQ(queryEdit_->commands, std::vector<int>{ID_QUERY_CLOSE}) << "the editor's own part";
    // This is sent while the query editor is still active, yet the frame handles it and returns to
    // the start screen.
    frame_->OnCommand(ID_PARAMS_CLOSE);
    EXPECT_TRUE(IsActive(*frame_, frame_->StartView()));
    EXPECT_EQ(frame_->windowTitle().toStdString(), path + " - Tavrin");
    EXPECT_FALSE(bars.SaveButton()->isVisible());
    EXPECT_EQ(frame_->ScreenMenu(), IDR_MAINFRAME);
}

TEST_F(FrameHarness, AScreenThatRefusesToBeLeftKeepsEverything)
{
    OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_VALUES));
    // With the values screen refusing, GoToScreen must return false and change nothing: Parameters
    // is not reloaded and the save button keeps the values screen's command.
    values_->agreeToLeave = false;
    EXPECT_FALSE(frame_->GoToScreen(ID_PARAMETERS));
    EXPECT_TRUE(IsActive(*frame_, values_));
    EXPECT_EQ(params_->reloads, 0);
    EXPECT_EQ(frame_->ToolBars().SaveCommand(), ID_VALUES_SAVE);

    values_->agreeToLeave = true;
    EXPECT_TRUE(frame_->GoToScreen(ID_PARAMETERS));
    EXPECT_TRUE(IsActive(*frame_, params_));
}

TEST_F(FrameHarness, SwitchingAsksWithThePromptOptionAndCloseAlwaysAsksWithAPrompt)
{
    OpenNewDataset();
    *frame_->PromptOnSavePointer() = 0;
    ASSERT_TRUE(frame_->GoToScreen(ID_VALUES));
    ASSERT_TRUE(frame_->GoToScreen(ID_ITEMS));
    // Each recorded entry is the prompt flag the screen was asked to leave with: false for the
    // switch, true below for Close.
    EXPECT_EQ(values_->prompts, std::vector<bool>{false}) << "the option is off: no question";
    frame_->OnCommand(ID_ITEMS_CLOSE);
    EXPECT_EQ(items_->prompts, std::vector<bool>{true});
    EXPECT_TRUE(IsActive(*frame_, frame_->StartView()));
}

TEST_F(FrameHarness, SaveAndQueryCommandsGoToTheirScreens)
{
    OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_PARAMETERS));
    // The save button is enabled only when the screen has changes, so it is marked modified before
    // the button is triggered.
    params_->SetModified(true);  // something to save: the button is live
    frame_->ToolBars().SaveButton()->trigger();
    EXPECT_EQ(params_->commands, std::vector<int>{ID_PARAMS_SAVE}) << "the save button's command";
    ChangeAQuery(*queryEdit_);
    // These query commands reach the editor although Parameters is the active screen; the order of
    // the record must match the order sent.
    for (int command : {ID_QUERY_RUN, ID_QUERY_NEW, ID_QUERY_SAVE, ID_QUERY_DELETE})
        frame_->OnCommand(command);
    EXPECT_EQ(queryEdit_->commands,
              (std::vector<int>{ID_QUERY_RUN, ID_QUERY_NEW, ID_QUERY_SAVE, ID_QUERY_DELETE}));
}

TEST_F(FrameHarness, TheResultScreenShowsTheResultBarWithAGreyedSaveButton)
{
    OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_QUERY));
    // Running the view command from the editor switches to the result screen with its own menu and
    // bar.
    frame_->OnCommand(ID_VIEW_QUERY);
    EXPECT_TRUE(IsActive(*frame_, queryView_));
    EXPECT_EQ(frame_->ScreenMenu(), IDR_RESULTS);
    CFrameToolBars& bars = frame_->ToolBars();
    EXPECT_TRUE(bars.ResultBar()->isVisible());
    EXPECT_FALSE(bars.QueryBar()->isVisible());
    EXPECT_EQ(bars.SaveCommand(), ID_VIEW_SAVE);
    EXPECT_TRUE(bars.SaveButton()->isVisible());
    // The result screen's save command is shown but greyed, because there is nothing on it to
    // save.
    EXPECT_FALSE(bars.SaveButton()->isEnabled());

    // The editor has changes to save: the button there is its Save, not left grey.
    ChangeAQuery(*queryEdit_);
    // Coming back to the editor with a changed query must swap in the query bar and an enabled
    // save for ID_QUERY_SAVE.
    frame_->OnCommand(ID_VIEW_EDIT_QUERY);
    EXPECT_TRUE(IsActive(*frame_, queryEdit_));
    EXPECT_TRUE(bars.QueryBar()->isVisible());
    EXPECT_EQ(bars.SaveCommand(), ID_QUERY_SAVE);
    EXPECT_TRUE(bars.SaveButton()->isEnabled());
}

TEST_F(FrameHarness, BackOnTheResultBarOpensTheQueryInTheEditor)
{
    OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_QUERY));
    frame_->OnCommand(ID_VIEW_QUERY);
    ASSERT_TRUE(IsActive(*frame_, queryView_));
    QToolBar* result = frame_->ToolBars().ResultBar();
    QAction* first = result->actions().value(0);
    // The back button is found as the first action of the result bar and checked by its command id
    // before it is clicked.
    ASSERT_EQ(first->data().toInt(), ID_VIEW_BACK);
    QWidget* back = result->widgetForAction(first);
    ASSERT_TRUE(back->isEnabled());
    // A real click on the tool button widget, not a trigger of the action, so the button's enabled
    // state and its signal path both take part.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(IsActive(*frame_, queryEdit_));
    EXPECT_TRUE(frame_->ToolBars().QueryBar()->isVisible());
    EXPECT_EQ(frame_->ToolBars().SaveCommand(), ID_QUERY_SAVE);
}

// ---- Opening documents ----------------------------------------------------------------------------

TEST_F(FrameHarness, OpeningTheOpenDatasetAgainDoesNothing)
{
    const std::string path = OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_PARAMETERS));
    // Opening the path already open returns false and leaves the active screen and its reload
    // count untouched.
    EXPECT_FALSE(doc_->OnOpenDocument(QString::fromStdString(path)));
    EXPECT_TRUE(IsActive(*frame_, params_)) << "no reload, no return to the start screen";
    EXPECT_EQ(params_->reloads, 1);
}

TEST_F(FrameHarness, OpeningADatasetReturnsToTheStartScreenAndListsTheFile)
{
    OpenNewDataset("first.tvd");
    ASSERT_TRUE(frame_->GoToScreen(ID_ITEMS));
    const std::string second = OpenNewDataset("second.tvd");
    EXPECT_TRUE(IsActive(*frame_, frame_->StartView()));
    EXPECT_EQ(frame_->windowTitle().toStdString(), second + " - Tavrin");
    // The recent file list puts the newest file at index 0.
    EXPECT_EQ(recent_.At(0).toStdString(), second);
    EXPECT_EQ(doc_->Extension(), "tvd");
}

TEST_F(FrameHarness, FilesThatCannotBeOpenedOrHaveAnotherExtensionAreRefused)
{
    ScriptedMessages messages;
    // A missing file of the right extension fails with one message only.
    EXPECT_FALSE(doc_->OnOpenDocument(QString::fromStdString(folder_.Path("missing.tvd"))));
    EXPECT_EQ(messages.Shown().size(), 1u) << "the standard failure message, nothing else";

    messages.Clear();
    const std::string text = folder_.WriteFile("notes.txt", "text");
    EXPECT_FALSE(doc_->OnOpenDocument(QString::fromStdString(text)));
    // A file with another extension is refused without a message, and no database is left open.
    EXPECT_TRUE(messages.Shown().empty()) << "another extension is refused silently";
    EXPECT_FALSE(TheDatabase().IsOpen());
}

TEST_F(FrameHarness, AReportFileClosesTheDatasetAndShowsTheViewerWithEveryBarHidden)
{
    OpenNewDataset("stock.tvd");
    const std::string report = MakeReport(folder_, "result.mox");
    // Opening a report while a dataset is open must close the dataset and give the report to the
    // viewer.
    ASSERT_TRUE(doc_->OnOpenDocument(QString::fromStdString(report)));
    EXPECT_FALSE(TheDatabase().IsOpen());
    ASSERT_NE(doc_->ReportDocument(), nullptr);
    EXPECT_EQ(MoxGetPageCount(doc_->ReportDocument()), 1);
    EXPECT_TRUE(IsActive(*frame_, report_));
    EXPECT_EQ(doc_->Extension(), "mox");
    EXPECT_EQ(frame_->ScreenMenu(), IDR_REPORT);
    EXPECT_EQ(frame_->windowTitle().toStdString(), report + " - Tavrin");
    CFrameToolBars& bars = frame_->ToolBars();
    // Every tool bar is hidden for the viewer; the bar's object name is printed to tell which one
    // failed.
    for (QToolBar* bar : {bars.MainBar(), bars.QueryBar(), bars.ResultBar(), bars.ColourBar()})
        EXPECT_FALSE(bar->isVisible()) << bar->objectName().toStdString();

    const std::string dataset = MakeDataset(folder_, "again.tvd");
    ASSERT_TRUE(doc_->OnOpenDocument(QString::fromStdString(dataset)));
    // Opening a dataset afterwards drops the report and brings back the start screen with its
    // bars.
    EXPECT_EQ(doc_->ReportDocument(), nullptr) << "opening a dataset closes the report";
    EXPECT_TRUE(IsActive(*frame_, frame_->StartView()));
    EXPECT_TRUE(bars.MainBar()->isVisible());
    EXPECT_TRUE(bars.ColourBar()->isVisible());
}

TEST_F(FrameHarness, AFileThatIsNoReportIsRefusedAndTheDatasetStaysOpen)
{
    ScriptedMessages messages;
    OpenNewDataset("stock.tvd");
    const std::string fake = folder_.WriteFile("notes.mox", "not a report");
    EXPECT_FALSE(doc_->OnOpenDocument(QString::fromStdString(fake)));
    // The failure message carries the file's path. The dataset opened before stays open and the
    // file itself is left unchanged.
    EXPECT_TRUE(messages.WasShown("Unable to open report " + fake));
    EXPECT_TRUE(TheDatabase().IsOpen());
    EXPECT_EQ(doc_->ReportDocument(), nullptr);
    EXPECT_FALSE(IsActive(*frame_, report_));
    EXPECT_EQ(ReadWholeFile(fake), "not a report");
}

TEST_F(FrameHarness, TheReportPreviewsHelpRequestOpensTheViewingTopic)
{
    // Two different message numbers are each expected to count as a help request from the viewer.
    const struct {
        unsigned message;
        const char* why;
    } requests[] = {
        {RegisterWindowMessage(")/$%!MoxHelp"), "the registered message"},
        {MOX_MSG_HELP, "the fixed number of report files opened with fixed messages"},
    };
    for (const auto& request : requests) {
        // Any existing help window is hidden first, so its visibility afterwards comes from this
        // request alone.
        if (CHelpWindow::Existing())
            CHelpWindow::Existing()->hide();
        // A return value of 1 means the message was handled as help; the topic then must end in
        // view_howto.htm.
        EXPECT_EQ(SendWindowMessage(static_cast<QWidget*>(report_), request.message, 0, 0), 1)
            << request.why;
        ASSERT_NE(CHelpWindow::Existing(), nullptr) << request.why;
        EXPECT_TRUE(CHelpWindow::Instance()->isVisible()) << request.why;
        EXPECT_TRUE(CHelpWindow::Instance()->CurrentTopic().toString().endsWith("view_howto.htm"))
            << CHelpWindow::Instance()->CurrentTopic().toString().toStdString();
    }
    // An engine message that is not a help request returns 0.
    EXPECT_EQ(SendWindowMessage(static_cast<QWidget*>(report_), MOX_MSG_PRINT, 0, 0), 0)
        << "other engine messages are not help requests";
}

// ---- Colours ---------------------------------------------------------------------------------------

TEST_F(FrameHarness, ColourCommandsAreGreyedWithoutADatasetAndWhereNothingTakesColours)
{
    // With no dataset, the colour commands are greyed on the start screen.
    EXPECT_FALSE(frame_->CommandState(ID_TEXT_COLOUR).enabled) << "no dataset";
    OpenNewDataset();
    const struct {
        CDovaneScreenView* screen;
        bool enabled;
        const char* why;
    } cases[] = {
        {frame_->StartView(), false, "start screen"},
        {params_, true, "Parameters"},
        {values_, false, "Values take no colours"},
        {items_, true, "Items while Auto does not run"},
        {queryEdit_, true, "Query editor"},
        {queryView_, false, "results, by the screen's own answer"},
        {report_, false, "report viewer"},
    };
    for (const auto& c : cases) {
        // Each case makes its view active directly; the enabled state is then read for both colour
        // commands and must be the same for both.
        frame_->SwitchScreen(c.screen);
        EXPECT_EQ(frame_->CommandState(ID_TEXT_COLOUR).enabled, c.enabled) << c.why;
        EXPECT_EQ(frame_->CommandState(ID_BACKGROUND_COLOUR).enabled, c.enabled) << c.why;
    }
}

TEST_F(FrameHarness, AChosenColourStopsTheBlinkAndColoursTheRowForTheTarget)
{
    OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_PARAMETERS));
    // Choosing background colour opens the pop-up and starts the screen's blink once.
    frame_->OnCommand(ID_BACKGROUND_COLOUR);
    ASSERT_NE(frame_->ColourPopup(), nullptr);
    EXPECT_EQ(params_->blinkStarts, 1);
    QToolBar* colourBar = frame_->ToolBars().ColourBar();
    // The expected corner is 8 pixels right of the colour bar's right edge and 8 above its top, in
    // global coordinates. A tolerance of 4 in Manhattan length lets e.g. 2 pixels off in x and 2
    // in y pass.
    const QPoint barRight = colourBar->mapToGlobal(QPoint(colourBar->width() + 8, -8));
    EXPECT_LE((frame_->ColourPopup()->geometry().topLeft() - barRight).manhattanLength(), 4)
        << "the pop-up opens at the colour bar's right edge";
    QTest::keyClick(frame_->ColourPopup(), Qt::Key_Up);  // the first palette entry
    // Return confirms the choice: the blink stops and the screen gets one colour, flagged false
    // for background.
    QTest::keyClick(frame_->ColourPopup(), Qt::Key_Return);
    EXPECT_EQ(params_->blinkStops, 1);
    ASSERT_EQ(params_->colours.size(), 1u);
    EXPECT_EQ(params_->colours[0], std::make_pair(CColourPopup::Palette()[0].colour, false))
        << "background";

    frame_->OnCommand(ID_TEXT_COLOUR);
    // The text command switches the pop-up's target to 1, distinct from the background target used
    // before.
    EXPECT_EQ(frame_->ColourTarget(), 1);
    QTest::keyClick(frame_->ColourPopup(), Qt::Key_Escape);
    // Escape counts as a cancel: the blink stops a second time but no colour is added.
    EXPECT_EQ(params_->blinkStops, 2) << "a cancel stops the blink";
    EXPECT_EQ(params_->colours.size(), 1u) << "and colours nothing";
}

TEST_F(FrameHarness, TheColourPopUpDoesNotOpenOverTheValuesScreen)
{
    OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_VALUES));
    // On the values screen the text colour command opens no pop-up and starts no blink.
    frame_->OnCommand(ID_TEXT_COLOUR);
    EXPECT_EQ(frame_->ColourPopup(), nullptr);
    EXPECT_EQ(values_->blinkStarts, 0);
}

// ---- Closing ----------------------------------------------------------------------------------------

TEST_F(FrameHarness, ClosingAsksTheScreenAndClosesTheDatasetOnlyWhenItAgrees)
{
    OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_ITEMS));
    items_->agreeToLeave = false;
    // close returns false while the active screen refuses to be left, and the frame stays visible
    // with the dataset open.
    EXPECT_FALSE(frame_->close());
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(TheDatabase().IsOpen());

    items_->agreeToLeave = true;
    // Once the screen agrees, closing the frame also closes the dataset.
    EXPECT_TRUE(frame_->close());
    EXPECT_FALSE(TheDatabase().IsOpen());
}

// ---- With the whole program ---------------------------------------------------------------------

TEST_F(StartedApp, DroppingExactlyOneDatasetOrReportOpensIt)
{
    ASSERT_TRUE(Start());
    // The upper-case name checks that the extension is matched in any case.
    const std::string one = MakeDataset(folder_, "ONE.TVD");
    const std::string two = MakeDataset(folder_, "two.tvd");
    const std::string text = folder_.WriteFile("notes.txt", "x");

    // Dropping two files at once opens neither of them.
    Drop(Frame(), {QString::fromStdString(one), QString::fromStdString(two)});
    EXPECT_FALSE(TheDatabase().IsOpen()) << "two files at once: nothing";
    Drop(Frame(), {QString::fromStdString(text)});
    EXPECT_FALSE(TheDatabase().IsOpen()) << "another extension: nothing";
    Drop(Frame(), {QString::fromStdString(one)});
    EXPECT_TRUE(TheDatabase().IsOpen()) << "one dataset, the extension in any case";
    EXPECT_EQ(TheDatabase().currentDatasetPath(), one);
}

TEST_F(StartedApp, TheSampleCommandIsGreyedWithoutASampleAndOpensTheUsersOwnCopy)
{
    ASSERT_TRUE(Start());
    // The template folder is the empty test folder, so there is no sample at first.
    TheDatabase().SetTemplateDir(folder_.Root());
    EXPECT_FALSE(SampleEntryEnabledWhenTheFileMenuOpens(Frame()));
    // The command state by key must agree with the menu entry.
    EXPECT_FALSE(Frame().CommandState(ID_SAMPLE_DATASET).enabled) << "nor by its key";
    // A dataset named sample.tvd in the template folder makes a sample available.
    const std::string sample = MakeDataset(folder_, "sample.tvd");
    const std::string shipped = ReadWholeFile(sample);
    EXPECT_TRUE(SampleEntryEnabledWhenTheFileMenuOpens(Frame()));
    EXPECT_TRUE(Frame().CommandState(ID_SAMPLE_DATASET).enabled);
    Frame().OnCommand(ID_SAMPLE_DATASET);
    EXPECT_TRUE(TheDatabase().IsOpen());
    // The open file is the user's own copy, not the file in the template folder, whose bytes stay
    // unchanged.
    EXPECT_EQ(TheDatabase().currentDatasetPath(), UserSamplePath());
    EXPECT_NE(UserSamplePath(), sample);
    EXPECT_EQ(ReadWholeFile(sample), shipped) << "the template's sample is never written";

    // Later the copy alone keeps the command available and is opened as the user left it.
    TheDatabase().CloseDataset();
    // With the template sample removed, only the user's copy is left, and it still enables and
    // opens the command.
    std::filesystem::remove(sample);
    EXPECT_TRUE(SampleEntryEnabledWhenTheFileMenuOpens(Frame()));
    EXPECT_TRUE(Frame().CommandState(ID_SAMPLE_DATASET).enabled);
    Frame().OnCommand(ID_SAMPLE_DATASET);
    EXPECT_EQ(TheDatabase().currentDatasetPath(), UserSamplePath());
}

TEST_F(StartedApp, NewCreatesAnEmptyDatasetAndOpensItButNeverReplacesAFile)
{
    ASSERT_TRUE(Start());
    ScriptedFileDialogs dialogs;
    // The answer has no extension; the command adds .tvd and creates that file.
    dialogs.Answer(folder_.Path("fresh"));
    Frame().OnCommand(ID_FILE_NEW);
    EXPECT_TRUE(TheDatabase().IsOpen());
    EXPECT_EQ(TheDatabase().currentDatasetPath(), folder_.Path("fresh.tvd"));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialogs.Requests()[0].filter, "Tavrin Files (*.tvd)");

    // Choosing an existing file must leave its content as it was. It shows one message and keeps
    // the dataset created before open.
    const std::string kept = folder_.WriteFile("kept.tvd", "someone's data");
    ScriptedMessages messages;
    dialogs.Answer(kept);
    Frame().OnCommand(ID_FILE_NEW);
    EXPECT_EQ(ReadWholeFile(kept), "someone's data");
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(TheDatabase().currentDatasetPath(), folder_.Path("fresh.tvd"));
}

TEST_F(StartedApp, DuplicateCopiesTheOpenDatasetAndOpensTheCopyButNeverOverwritesIt)
{
    const std::string original = MakeDataset(folder_, "original.tvd");
    ASSERT_TRUE(Start({original}));
    ASSERT_TRUE(Frame().CommandState(ID_DUPLICATE_DATASET).enabled);
    ScriptedFileDialogs dialogs;
    ScriptedMessages messages;
    // Choosing the open file itself as the target is refused with one message, and the original
    // stays the open dataset.
    dialogs.Answer(original);
    Frame().OnCommand(ID_DUPLICATE_DATASET);
    EXPECT_EQ(messages.Shown().size(), 1u) << "the open file is no target";
    EXPECT_EQ(TheDatabase().currentDatasetPath(), original);

    dialogs.Answer(folder_.Path("copy.tvd"));
    Frame().OnCommand(ID_DUPLICATE_DATASET);
    EXPECT_EQ(TheDatabase().currentDatasetPath(), folder_.Path("copy.tvd"));
    EXPECT_TRUE(TheDatabase().IsOpen());
    // After a successful duplicate the copy is open, and the original file still exists.
    EXPECT_TRUE(FileExists(original));
}

TEST_F(StartedApp, OpenAsksForADatasetAndOpensTheChoice)
{
    ASSERT_TRUE(Start());
    const std::string path = MakeDataset(folder_, "chosen.tvd");
    ScriptedFileDialogs dialogs;
    dialogs.Answer(path);
    Frame().OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(TheDatabase().currentDatasetPath(), path);
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].kind, FileDialogRequest::Kind::Open);
    // Only the start of the filter is checked, so it may list more file kinds after the dataset
    // entry.
    EXPECT_TRUE(
        QString::fromStdString(dialogs.Requests()[0].filter).startsWith("Tavrin Files (*.tvd)"));
}

// The tool bars and menus of the frame: buttons, pictures, tips and the menu texts.
#include "tests/app/AppFixture.h"

#include "app/Commands.h"
#include "app/FrameToolBars.h"
#include "app/MenuResources.h"
#include "screens/CommandTable.h"
#include "tests/support/BuildFolders.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Lists a bar's entries in order as the command numbers stored in each action's data, with 0 for a
// separator so the expected lists show where the bar is divided.
std::vector<int> Commands(const QToolBar* bar)
{
    std::vector<int> commands;
    for (QAction* button : bar->actions())
        commands.push_back(button->isSeparator() ? 0 : button->data().toInt());
    return commands;
}

// Lists a menu's entries as their texts, mnemonic ampersands kept, with "-" for each separator.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* item : menu->actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return texts;
}

}  // namespace

TEST_F(FrameHarness, TheFourBarsHoldTheirCommandsInOrder)
{
    CFrameToolBars& bars = frame_->ToolBars();
    // The numbers are compared as they stand; each 0 is a separator, so the main bar is split into
    // three groups and the result bar into five.
    EXPECT_EQ(Commands(bars.MainBar()),
              (std::vector<int>{57600, 57601, 32858, 0, 32859, 32861, 32860, 0, 2253}));
    EXPECT_EQ(Commands(bars.QueryBar()), std::vector<int>{2277});
    EXPECT_EQ(Commands(bars.ResultBar()), (std::vector<int>{32862, 0, 2285, 2282, 0, 2270, 32841,
                                                            32917, 32919, 0, 2274, 2275, 0, 2287}));
    EXPECT_EQ(Commands(bars.ColourBar()), (std::vector<int>{32900, 32901, 2258}));
    // Before any dataset is opened, the query and result bars must be hidden.
    EXPECT_FALSE(bars.QueryBar()->isVisible());
    EXPECT_FALSE(bars.ResultBar()->isVisible());
    EXPECT_FALSE(bars.SaveButton()->isVisible()) << "the start screen hides the save button";
    // Each print or export command must have its own drop-down button. InstantPopup opens the menu
    // on the first click instead of running a command, and every such menu offers the same two
    // choices.
    for (int command : {ID_PRINT, ID_PREVIEW, ID_SAVE_AS_PDF, ID_EMAIL_REPORT_PDF}) {
        QToolButton* button = bars.DropDownButton(command);
        ASSERT_NE(button, nullptr) << command;
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup) << command;
        ASSERT_NE(button->menu(), nullptr) << command;
        EXPECT_EQ(MenuTexts(button->menu()), (QStringList{"&All items", "&Checked items"}));
    }
}

TEST_F(FrameHarness, EveryButtonHasAPictureATipAndAPrompt)
{
    CFrameToolBars& bars = frame_->ToolBars();
    // Walks all four bars. Separators have no picture or tips, so they are skipped.
    for (QToolBar* bar : {bars.MainBar(), bars.QueryBar(), bars.ResultBar(), bars.ColourBar()}) {
        for (QAction* button : bar->actions()) {
            if (button->isSeparator())
                continue;
            const int command = button->data().toInt();
            // Asking for a 22x22 pixmap checks that the icon really resolves to an image; an icon
            // with no usable source gives a null pixmap.
            EXPECT_FALSE(button->icon().pixmap(22, 22).isNull()) << command << " is blank";
            EXPECT_FALSE(button->toolTip().isEmpty()) << command;
            EXPECT_FALSE(button->statusTip().isEmpty()) << command;
        }
    }
    // Indexes count separators, so index 4 of the main bar is the first button after the first
    // separator. Its tooltip and status tip are the same text.
    EXPECT_EQ(frame_->ToolBars().MainBar()->actions()[4]->toolTip(), "Configure parameters");
    EXPECT_EQ(frame_->ToolBars().MainBar()->actions()[4]->statusTip(), "Configure parameters");
    EXPECT_EQ(frame_->ToolBars().QueryBar()->actions()[0]->toolTip(), "View query results");
}

TEST_F(FrameHarness, AButtonIsNamedByItsTipWhereverTheMenuSaysOtherwise)
{
    // The names are read with a dataset open and the query result view active, the screen the
    // named table below refers to for the Save button.
    OpenNewDataset();
    ASSERT_TRUE(frame_->GoToScreen(ID_QUERY));
    frame_->OnCommand(ID_VIEW_QUERY);
    ASSERT_EQ(frame_->ActiveView(), queryView_);
    CFrameToolBars& bars = frame_->ToolBars();
    // The accessible name of the button's widget must equal its tooltip, not the menu text of the
    // same command.
    const auto name = [](const QToolBar* bar, QAction* button) {
        return QAccessible::queryAccessibleInterface(bar->widgetForAction(button))
            ->text(QAccessible::Name);
    };
    for (QToolBar* bar : {bars.MainBar(), bars.QueryBar(), bars.ResultBar(), bars.ColourBar()}) {
        for (QAction* button : bar->actions()) {
            if (button->isSeparator())
                continue;
            EXPECT_FALSE(name(bar, button).isEmpty()) << button->data().toInt();
            EXPECT_EQ(name(bar, button), button->toolTip()) << button->data().toInt();
        }
    }
    // Buttons whose menu entry reads differently from their tip. The place field is the index in
    // actions() with separators counted, and the why text is printed on failure.
    const struct {
        QToolBar* bar;
        int place;
        const char* name;
        const char* why;
    } named[] = {
        {bars.MainBar(), 2, "Save", "the result screen's Save button"},
        {bars.MainBar(), 8, "Build query", "the menu says \"&Query\""},
        {bars.ResultBar(), 3, "Remove checked items", "the menu says \"&Delete checked items\""},
        {bars.ColourBar(), 0, "Set text color", "the menu says \"Set Text color\""},
        {bars.ColourBar(), 1, "Set background color", "the menu says \"Set Background color\""},
    };
    // value() gives nullptr instead of reading out of range when a place is past the end of the
    // bar.
    for (const auto& n : named)
        EXPECT_EQ(name(n.bar, n.bar->actions().value(n.place)), n.name) << n.why;
}

TEST(FrameToolBars, BundledPicturesStandInForATheme)
{
    // The current theme name is kept so it can be set back at the end. The EXPECTs below never
    // return early, so the restore always runs.
    const QString theme = QIcon::themeName();
    // No icon can be found in a theme that does not exist, so each picture must come from the
    // bundled ones.
    QIcon::setThemeName("no-such-theme");
    for (int command : {ID_FILE_NEW, ID_PARAMETERS, ID_QUERY_RUN, ID_CYCLE_TOOLBAR, ID_CALENDAR,
                        ID_TEXT_COLOUR, ID_EMAIL_REPORT_PDF})
        EXPECT_FALSE(CommandIcon(command).pixmap(22, 22).isNull()) << command;
    QIcon::setThemeName(theme);
}

TEST_F(FrameHarness, MenusCarryTheTextsAndKeysOfEachScreen)
{
    const struct {
        int resource;
        QStringList titles;
    } menus[] = {
        {IDR_MAINFRAME, {"&File", "&Data", "&Modelling", "&Tools", "&Help"}},
        {IDR_PARAMETERS, {"&File", "&Parameters", "&Tools", "&Help"}},
        {IDR_VALUES, {"&File", "&Values", "&Tools", "&Help"}},
        {IDR_ITEMS, {"&File", "&Items", "&Tools", "&Help"}},
        {IDR_QUERY, {"&File", "&Queries", "&Tools", "&Help"}},
        {IDR_RESULTS, {"&File", "&Query", "&Item", "&Mark", "&Tools", "&Help"}},
        {IDR_REPORT, {"&File", "&Help"}},
    };
    for (const auto& menu : menus) {
        // Each load replaces the bar's top-level menus, and the titles are read in order after
        // each one.
        frame_->LoadScreenMenu(menu.resource);
        QStringList titles;
        for (QAction* top : frame_->menuBar()->actions())
            titles << top->text();
        EXPECT_EQ(titles, menu.titles) << menu.resource;
    }
    // The loop ends with the report menu loaded, so the main frame menu is loaded again before its
    // File and Help menus are read.
    frame_->LoadScreenMenu(IDR_MAINFRAME);
    QMenu* file = frame_->menuBar()->actions()[0]->menu();
    EXPECT_EQ(MenuTexts(file),
              (QStringList{"&New", "&Open...", "Open &Sample dataset", "Duplicate current dataset",
                           "-", "I&mport items...", "&Export items...", "-", "E&xit"}));
    // The keys show beside the entries from the commands' shortcuts, not from the texts, so that a
    // screen reader names the entry "New" and tells its key apart.
    const QList<QAction*> entries = file->actions();
    const struct {
        int entry;
        QKeySequence key;
    } keyed[] = {{0, QKeySequence(Qt::CTRL | Qt::Key_N)},
                 {1, QKeySequence(Qt::CTRL | Qt::Key_O)},
                 {2, QKeySequence(Qt::CTRL | Qt::Key_D)}};
    // Only the first three File entries are checked for keys, each compared as a QKeySequence with
    // Ctrl.
    for (const auto& row : keyed)
        EXPECT_EQ(entries[row.entry]->shortcut(), row.key)
            << entries[row.entry]->text().toStdString();
    // Help is the fifth top-level menu of the main frame menu, after File, Data, Modelling and
    // Tools.
    QMenu* help = frame_->menuBar()->actions()[4]->menu();
    EXPECT_EQ(MenuTexts(help), (QStringList{"Tavrin &Help", "-", "&About Tavrin..."}));
}

TEST_F(FrameHarness, TheResultMenuMailsTheReportsOrAPickedPdf)
{
    frame_->LoadScreenMenu(IDR_RESULTS);
    QMenu* file = frame_->menuBar()->actions()[0]->menu();
    QMenu* email = nullptr;
    // The e-mail submenu is found by its text with the mnemonic included. If nothing matches,
    // email stays nullptr and the ASSERT below stops the test.
    for (QAction* item : file->actions())
        if (item->text() == "E-ma&il report")
            email = item->menu();
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(MenuTexts(email),
              (QStringList{"&All items", "&Checked items", "-", "A &PDF file..."}));
    QList<int> commands;
    // A separator carries no data, so toInt() gives 0 for it, which matches the 0 in the expected
    // list.
    for (QAction* item : email->actions())
        commands << item->data().toInt();
    EXPECT_EQ(commands, (QList<int>{ID_EMAIL_ALL, ID_EMAIL_CHECKED, 0, ID_EMAIL_PDF}));
    EXPECT_EQ(email->actions().last()->statusTip(), "Email report as PDF");
    // The menu is popped up so that grab() renders it, and the picture is saved to the screenshot
    // folder. The menu is then hidden so it does not stay open for later tests.
    email->popup(QPoint(0, 0));
    EXPECT_TRUE(email->grab().save(ScreenshotFolder() + "result-email-menu.png"));
    email->hide();
}

TEST_F(FrameHarness, TheFileMenuListsTheRecentDatasets)
{
    // The second dataset is added last, so it must be listed first, as &1.
    recent_.Add("/data/one.tvd");
    recent_.Add("/data/two & three.tvd");
    frame_->LoadScreenMenu(IDR_PARAMETERS);
    QMenu* file = frame_->menuBar()->actions()[0]->menu();
    const QStringList texts = MenuTexts(file);
    // mid(3) drops the first three File entries so the comparison starts at the separator before
    // Import. The "&" in a path is doubled so it shows as a literal ampersand instead of marking a
    // mnemonic.
    EXPECT_EQ(texts.mid(3),
              (QStringList{"-", "I&mport items...", "&Export items...", "-",
                           "&1 /data/two && three.tvd", "&2 /data/one.tvd", "-", "E&xit"}));
}

// The buttons of the result tool bar in the started program. The drop-down buttons each open
// their "&All items" / "&Checked items" menu under themselves, "&Checked items" is grey until an
// item row (not just the footer row) is checked, and an entry runs its command. A picture of an
// open menu goes to the screenshot folder. The buttons that follow the list (colours, Edit item,
// Remove checked items) follow a click in it at once, with no menu ever opened.
#include "tests/app/AppFixture.h"

#include "app/FrameToolBars.h"
#include "platform/FileDialogs.h"
#include "query/ui/QueryContent.h"
#include "store/DovaneDatabase.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

const DatasetDescription kFruit{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue", "Green"}},
                   {"Weight", TYPE_NUMERIC, 1}},
    .items = {{.identifier = "Apple", .values = {{"Colour", "Red"}, {"Weight", "1.5"}}},
              {.identifier = "Plum", .values = {{"Colour", "Blue"}, {"Weight", "2.3"}}}},
};

// A stored query over both parameters with the sum of Weight in the footer row.
void AddFootedQuery(const TestDataset& dataset)
{
    dataset.Exec(
        "INSERT INTO Queries (QUERY_NAME, IS_TEMPORARY, USER_ORDER) VALUES ('Fruit', 0, 0)");
    int order = 0;
    for (const char* name : {"Colour", "Weight"}) {
        const std::string property = std::to_string(dataset.ParameterId(name));
        dataset.Exec("INSERT INTO Viewable (QUERY_ID, PROPERTY_ID) VALUES (1, " + property + ")");
        dataset.Exec("INSERT INTO SortOrder (QUERY_ID, PROPERTY_ID, SORT_ORDER) VALUES (1, " +
                     property + ", " + std::to_string(order++) + ")");
    }
    dataset.Exec("INSERT INTO Footer (QUERY_ID, PROPERTY_ID, FORMULA_ID) VALUES (1, " +
                 std::to_string(dataset.ParameterId("Weight")) + ", 4)");
}

struct MenuSeen {
    QStringList texts;
    std::vector<bool> enabled;
};

// Clicks the drop-down button of `command` and, while its menu is open, records the entries and
// hands the menu to `whileOpen` (which may choose an entry); the menu is closed afterwards.
MenuSeen OpenDropDown(CFrameToolBars& bars, int command,
                      const std::function<void(QMenu&)>& whileOpen = {})
{
    MenuSeen seen;
    QToolButton* button = bars.DropDownButton(command);
    EXPECT_NE(button, nullptr) << command;
    if (!button)
        return seen;
    QMenu* menu = button->menu();
    QTimer::singleShot(0, menu, [&] {
        EXPECT_TRUE(menu->isVisible()) << command;
        for (QAction* entry : menu->actions()) {
            seen.texts << entry->text();
            seen.enabled.push_back(entry->isEnabled());
        }
        if (whileOpen)
            whileOpen(*menu);
        if (menu->isVisible())
            menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return seen;
}

void CheckRowWithTheKeyboard(CQueryContent& list, int row)
{
    list.setFocus();
    list.setCurrentIndex(list.model()->index(row, 2));
    QTest::keyClick(&list, Qt::Key_Space);
}

// Clicks the cell of the list with the mouse; a click in column 0 ticks or unticks the row.
void ClickCell(CQueryContent& list, int row, int column)
{
    const QRect cell = list.visualRect(list.model()->index(row, column));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Whether the button that a tool bar shows for `command` can be pressed.
bool ButtonEnabled(const QToolBar* bar, int command)
{
    for (QAction* button : bar->actions())
        if (button->data().toInt() == command)
            return bar->widgetForAction(button)->isEnabled();
    ADD_FAILURE() << "no button for " << command << " on " << bar->objectName().toStdString();
    return false;
}

class ResultBar : public StartedApp {
protected:
    // The result screen over the fruit with its footer row, as the query editor's run shows it.
    void ShowResult()
    {
        dataset_ = std::make_unique<TestDataset>(kFruit, "fruit.tvd");
        AddFootedQuery(*dataset_);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_->Path())));
        Frame().OnCommand(ID_QUERY);
        Frame().OnCommand(ID_VIEW_QUERY);
        ASSERT_EQ(Frame().ActiveView(), Frame().QueryView());
        ASSERT_EQ(Frame().QueryView()->Engine().RowCount(), 3);
        // Every menu there is counts its openings: none may happen.
        for (QMenu* menu : Frame().findChildren<QMenu*>())
            QObject::connect(menu, &QMenu::aboutToShow, [this] { ++menusOpened_; });
    }
    CQueryContent& List() { return *Frame().QueryView()->Content(); }

    std::unique_ptr<TestDataset> dataset_;
    int menusOpened_ = 0;
};

}  // namespace

TEST_F(ResultBar, ButtonsFollowAClickedCellAndATickedRowWithoutAMenuEverOpened)
{
    ShowResult();
    const QToolBar* result = Frame().ToolBars().ResultBar();
    const QToolBar* colour = Frame().ToolBars().ColourBar();
    const int apple = 0;
    const int footer = 2;
    const int colourColumn = 2;
    EXPECT_FALSE(ButtonEnabled(result, ID_REMOVE_CHECKED)) << "nothing ticked yet";

    ClickCell(List(), apple, 0);  // the row's check box
    ClickCell(List(), apple, colourColumn);
    ASSERT_TRUE(Frame().QueryView()->Engine().IsChecked(apple));
    const struct {
        const QToolBar* bar;
        int command;
    } followers[] = {{colour, ID_TEXT_COLOUR},
                     {colour, ID_BACKGROUND_COLOUR},
                     {result, ID_EDIT_ITEM},
                     {result, ID_REMOVE_CHECKED}};
    for (const auto& follower : followers)
        EXPECT_TRUE(ButtonEnabled(follower.bar, follower.command)) << follower.command;

    ClickCell(List(), apple, 0);  // unticked again
    EXPECT_FALSE(Frame().QueryView()->Engine().IsChecked(apple));
    EXPECT_FALSE(ButtonEnabled(result, ID_REMOVE_CHECKED));
    EXPECT_TRUE(ButtonEnabled(result, ID_EDIT_ITEM)) << "the item's row is still current";

    // The footer row is no item and takes no colours.
    ClickCell(List(), footer, colourColumn);
    for (int command : {ID_TEXT_COLOUR, ID_BACKGROUND_COLOUR})
        EXPECT_FALSE(ButtonEnabled(colour, command)) << command;
    EXPECT_FALSE(ButtonEnabled(result, ID_EDIT_ITEM));
    EXPECT_EQ(menusOpened_, 0);
}

TEST_F(StartedApp, ResultBarDropDownsOpenTheirMenusAndGreyCheckedItemsUntilAnItemIsChecked)
{
    TestDataset dataset(kFruit, "fruit.tvd");
    AddFootedQuery(dataset);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset.Path())));
    Frame().OnCommand(ID_QUERY);  // the query editor makes the first query current
    Frame().OnCommand(ID_VIEW_QUERY);
    auto* screen = Frame().findChild<CDovaneQueryView*>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isVisible());
    CQueryContent& list = *screen->Content();
    ASSERT_EQ(screen->Engine().RowCount(), 3)
        << "query " << screen->CurrentQueryId() << " of " << Queries().Queries().size() << " index "
        << Queries().CurrentIndex();
    const int footer = 2;
    ASSERT_TRUE(screen->Engine().IsFooterRow(footer));
    CheckRowWithTheKeyboard(list, footer);

    CFrameToolBars& bars = Frame().ToolBars();
    const struct {
        int command;
        const char* name;
    } buttons[] = {{ID_PRINT, "Print"},
                   {ID_PREVIEW, "Preview"},
                   {ID_SAVE_AS_PDF, "Save as PDF file"},
                   {ID_EMAIL_REPORT_PDF, "Email report as PDF"}};
    for (const auto& b : buttons) {
        QToolButton* button = bars.DropDownButton(b.command);
        ASSERT_NE(button, nullptr) << b.command;
        EXPECT_TRUE(button->isEnabled()) << b.command;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), b.name);
        const MenuSeen seen = OpenDropDown(bars, b.command, [&](QMenu& menu) {
            if (b.command != ID_SAVE_AS_PDF)
                return;
            QPixmap picture = Frame().grab();
            QPainter painter(&picture);
            painter.drawPixmap(Frame().mapFromGlobal(menu.pos()), menu.grab());
            painter.end();
            EXPECT_TRUE(picture.save(ScreenshotFolder() + "result-dropdown-menu.png"));
        });
        EXPECT_EQ(seen.texts, (QStringList{"&All items", "&Checked items"})) << b.command;
        EXPECT_EQ(seen.enabled, (std::vector<bool>{true, false}))
            << b.command << ": only the footer row is checked";
    }

    // An item checked since the last command: the menu's entry is live at once and runs the
    // command.
    CheckRowWithTheKeyboard(list, 0);
    ScriptedFileDialogs dialogs;
    const std::string path = folder_.Path("checked.pdf");
    dialogs.Answer(path);
    const MenuSeen seen =
        OpenDropDown(bars, ID_SAVE_AS_PDF, [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_C); });
    EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true}));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].caption, "Select the file");
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(path)});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(info.readAllStandardOutput().contains("Tavrin report for Item Report"));
}

TEST_F(StartedApp, WithAnEmptyResultTheDropDownButtonsAreGrey)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(MakeDataset(folder_, "empty.tvd"))));
    Frame().OnCommand(ID_VIEW_QUERY);
    for (int command : {ID_PRINT, ID_PREVIEW, ID_SAVE_AS_PDF, ID_EMAIL_REPORT_PDF})
        EXPECT_FALSE(Frame().ToolBars().DropDownButton(command)->isEnabled()) << command;
}

// The drop-down buttons of the result tool bar in the started program: each opens its "&All
// items" / "&Checked items" menu under itself, "&Checked items" is grey until an item row (not
// just the footer row) is checked, and an entry runs its command. A picture of an open menu goes
// to the screenshot folder.
#include "tests/app/AppFixture.h"

#include "app/FrameToolBars.h"
#include "platform/FileDialogs.h"
#include "query/ui/QueryContent.h"
#include "store/DovaneDatabase.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"

#include <QAccessible>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>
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

}  // namespace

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

    // An item checked since the last command: the menu is brought up to date as it opens, and
    // its entry runs the command.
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

// A long query run in the started program: the status bar's busy indicator shows while it works
// (the delay set to nothing, so that every run counts as long), the window goes on handling
// events, input that would work on the dataset under the run waits, and a screen button gives
// the run up and then switches.
#include "query/QueryStore.h"
#include "query/ui/DovaneQueryView.h"
#include "screens/CommandIds.h"
#include "tests/app/AppFixture.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <string>

namespace {

constexpr int kItems = 3000;

DatasetDescription ManyItems()
{
    DatasetDescription description{
        .parameters = {{"Kind", TYPE_ALPHANUMERIC, 0, {"A", "B", "C"}}, {"Mass", TYPE_NUMERIC, 1}}};
    const char* kinds[] = {"A", "B", "C"};
    for (int i = 0; i < kItems; ++i) {
        description.items.push_back(
            {.identifier = "Item " + std::to_string(i),
             .values = {{"Kind", kinds[i % 3]}, {"Mass", std::to_string(i % 37) + ".5"}}});
    }
    return description;
}

int AddQuery(const TestDataset& dataset)
{
    dataset.Exec("INSERT INTO Queries (QUERY_NAME, IS_TEMPORARY, USER_ORDER) VALUES ('All', 0, 0)");
    const int id = int(dataset.Number("SELECT MAX(QUERY_ID) FROM Queries"));
    for (const char* column : {"Kind", "Mass"}) {
        dataset.Exec("INSERT INTO Viewable (QUERY_ID, PROPERTY_ID) VALUES (" + std::to_string(id) +
                     ", " + std::to_string(dataset.ParameterId(column)) + ")");
    }
    return id;
}

TEST_F(StartedApp, ALongRunShowsTheBusyIndicatorAndAScreenButtonGivesItUp)
{
    const TestDataset dataset(ManyItems());
    const int query = AddQuery(dataset);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset.Path())));
    Frame().resize(1000, 700);
    Frame().show();
    CDovaneQueryView& screen = *Frame().QueryView();
    screen.SetBusyDelay(std::chrono::milliseconds(0));

    const struct {
        const char* why;
        bool leave;  // the Items button is pressed while the run works
    } cases[] = {
        {"the run works to its end: every item listed, the indicator gone", false},
        {"the Items button gives the run up, then the Items screen shows", true},
    };
    for (const auto& c : cases) {
        // From the start screen, with the dataset written by another process: the result table
        // is made anew, so the run is long enough to ask its check.
        Frame().BackToStartScreen();
        dataset.Exec("UPDATE Queries SET USER_ORDER = USER_ORDER + 1");
        ASSERT_TRUE(Queries().LoadQueries());
        Queries().SetCurrentIndex(Queries().IndexOfQuery(query));
        bool seen = false;
        QString shown;
        bool menuOpened = true;
        bool switchedAtOnce = true;
        QTimer::singleShot(0, [&] {
            QWidget* busy = Frame().BusyIndicator();
            seen = busy->isVisible() && screen.IsRunning();
            shown = busy->accessibleName();
            if (!c.leave) {
                EXPECT_TRUE(Frame().grab().save(ScreenshotFolder() + "busy-indicator.png"));
            }
            // A click on the menu bar waits for the run: no menu opens under it.
            QTest::mouseClick(Frame().menuBar(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 8));
            menuOpened = QApplication::activePopupWidget() != nullptr;
            if (menuOpened)
                QApplication::activePopupWidget()->close();
            if (c.leave) {
                switchedAtOnce = Frame().GoToScreen(ID_ITEMS);
            }
        });
        Frame().OnCommand(ID_VIEW_QUERY);
        QCoreApplication::processEvents();  // what the run put off

        EXPECT_TRUE(seen) << c.why;
        EXPECT_EQ(shown, QStringLiteral("Running query...")) << c.why;
        EXPECT_FALSE(menuOpened) << c.why;
        EXPECT_FALSE(Frame().BusyIndicator()->isVisible()) << c.why;
        EXPECT_FALSE(screen.IsRunning()) << c.why;
        if (c.leave) {
            EXPECT_FALSE(switchedAtOnce) << c.why << ": not under the running statement";
            EXPECT_EQ(Frame().ActiveView(), Frame().ItemEdit()) << c.why;
        } else {
            EXPECT_EQ(Frame().ActiveView(), Frame().QueryView()) << c.why;
            EXPECT_EQ(screen.Engine().RowCount(), kItems) << c.why;
        }
    }
}

}  // namespace

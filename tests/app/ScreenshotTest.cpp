// Pictures of the start screen, the splash and the frame with each screen, saved under the build
// folder (screenshots/) for a person to look at.
#include "tests/app/AppFixture.h"

#include "app/Commands.h"
#include "app/DovaneSplash.h"
#include "store/DovaneDatabase.h"
#include "tests/support/BuildFolders.h"

#include <QDir>
#include <QTest>

namespace {

// Pending events are processed first so layout and painting are done before grab; a null picture
// stops the test, and a failed save is reported under the picture's name.
void Save(QWidget& window, const QString& name)
{
    QCoreApplication::processEvents();
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_TRUE(picture.save(ScreenshotFolder() + name + ".png")) << name.toStdString();
}

}  // namespace

TEST_F(StartedApp, SavesPicturesOfTheStartScreenTheSplashAndEveryScreen)
{
    // The second argument to Start makes the splash present, as the next assertion requires.
    ASSERT_TRUE(Start({}, true));
    ASSERT_NE(app_->Splash(), nullptr);
    Save(*app_->Splash(), "splash");
    // The splash is closed before the frame pictures so that the frame is shown on its own.
    app_->CloseSplash();
    Save(Frame(), "start-no-dataset");

    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(MakeDataset(folder_, "shop.tvd"))));
    Save(Frame(), "start");
    // Each command switches the frame to one screen, and the picture is saved under the paired
    // name.
    const struct {
        int command;
        const char* name;
    } screens[] = {{ID_PARAMETERS, "parameters"},
                   {ID_VALUES, "values"},
                   {ID_ITEMS, "items"},
                   {ID_QUERY, "query"},
                   {ID_VIEW_QUERY, "results"}};
    for (const auto& screen : screens) {
        Frame().OnCommand(screen.command);
        Save(Frame(), screen.name);
    }
    // The report is opened last, so its picture shows the report viewer.
    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(MakeReport(folder_, "r.mox"))));
    Save(Frame(), "report");
}

// The start-up sequence: what ends it, what it opens, what it writes on a first run.
#include "tests/app/AppFixture.h"

#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "store/DovaneDatabase.h"
#include "tests/support/DatasetFixture.h"

#include <QApplication>
#include <QSettings>

namespace {

// True when any top-level widget is visible, including message boxes and the splash.
bool AnyWindowVisible()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return true;
    return false;
}

}  // namespace

TEST_F(StartedApp, CommandLineNamesThatAreNoDatasetOrReportEndStartUpWithoutAWindow)
{
    const struct {
        std::vector<std::string> arguments;
        const char* why;
    } cases[] = {
        {{"report.mox.txt"}, "another extension after the report's"},
        {{"notes"}, "a name without extension"},
        {{"shop.tvd.bak"}, "the text after the last dot counts"},
        {{"--print", "shop.tvd"}, "printing from the command line is not offered"},
    };
    // Each case gets a fresh instance name and app_ is reset after it; for example, "shop.tvd.bak"
    // is refused because its extension is "bak".
    for (const auto& c : cases) {
        instanceName_ = UniqueInstanceName();
        EXPECT_FALSE(Start(c.arguments)) << c.why;
        EXPECT_EQ(app_->MainFrame(), nullptr) << c.why;
        EXPECT_FALSE(AnyWindowVisible()) << c.why;
        app_.reset();
    }
}

TEST_F(StartedApp, AReportFileOnTheCommandLineOpensInTheReportViewer)
{
    // An upper-case .MOX name is accepted and opened in the report viewer, and no dataset is
    // opened.
    const std::string report = MakeReport(folder_, "RESULT.MOX");
    ASSERT_TRUE(Start({report}));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().ActiveView(), static_cast<CDovaneScreenView*>(Frame().ReportView()));
    ASSERT_NE(app_->Document().ReportDocument(), nullptr);
    EXPECT_EQ(Frame().ReportView()->Report(), app_->Document().ReportDocument());
    EXPECT_EQ(Frame().windowTitle().toStdString(), report + " - Tavrin");
    EXPECT_FALSE(TheDatabase().IsOpen());
}

TEST_F(StartedApp, AnUpperCaseTvdNamePassesAndIsOpenedOnceTheScreensExist)
{
    const std::string path = MakeDataset(folder_, "STOCK.TVD");
    // The upper-case .TVD name is accepted, and the report view existing shows the screens were
    // made before the dataset opened.
    ASSERT_TRUE(Start({path}));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_NE(Frame().ReportView(), nullptr);
    EXPECT_TRUE(TheDatabase().IsOpen());
    EXPECT_EQ(TheDatabase().currentDatasetPath(), path);
    EXPECT_EQ(Frame().windowTitle().toStdString(), path + " - Tavrin");
}

TEST_F(StartedApp, AMissingUpperCaseTvdNameStartsWithNoDatasetOpen)
{
    ScriptedMessages messages;
    // The missing file does not stop start-up: the frame shows the start screen and exactly one
    // message.
    ASSERT_TRUE(Start({folder_.Path("MISSING.TVD")}));
    EXPECT_FALSE(TheDatabase().IsOpen());
    EXPECT_EQ(Frame().ActiveView(), static_cast<CDovaneScreenView*>(Frame().StartView()));
    EXPECT_EQ(messages.Shown().size(), 1u) << "the file's open failure is reported once";
}

TEST_F(StartedApp, ADamagedDatasetOpensReadOnlyWithItsNoticeShownOnce)
{
    const std::string path = MakeDataset(folder_, "worn.tvd");
    AddDamagedTable(path);
    // The file is read whole before start-up so that any later write to it can be detected.
    const std::string before = ReadWholeFile(path);
    ScriptedMessages messages;
    ASSERT_TRUE(Start({path}));
    EXPECT_TRUE(TheDatabase().IsOpen()) << "what is there can be read";
    EXPECT_TRUE(TheDatabase().writeRefused());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("is damaged"), std::string::npos)
        << messages.Shown()[0].text;
    EXPECT_NE(messages.Shown()[0].text.find("nothing will be written to it"), std::string::npos);
    // Masking with 0xF0 keeps only the icon bits of the style, which must be the warning icon.
    EXPECT_EQ(messages.Shown()[0].style & 0xF0, static_cast<unsigned>(MB_ICONWARNING));
    app_.reset();  // closing the frame closes and would compact the dataset
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(StartedApp, AFirstRunWritesEachSwitchWithOneOnlyOnceItWasRead)
{
    ASSERT_TRUE(Start({}, true));
    QSettings stored("Brennick", "Tavrin");
    // The switches are read from the SettingsUI group of the program's stored settings.
    stored.beginGroup("SettingsUI");
    // Start-up reads the splash switch and the last-dataset switch, the frame the prompt.
    EXPECT_EQ(stored.value(kShowSplashSetting).toInt(), 1);
    EXPECT_EQ(stored.value(kLoadLastSetting).toInt(), 1);
    EXPECT_EQ(stored.value(kPromptOnSaveSetting).toInt(), 1);
    EXPECT_FALSE(stored.contains(kBeepSetting)) << "read only by the Items screen";
    EXPECT_FALSE(stored.contains(kShowLinksSetting)) << "read only by the result screen";
    EXPECT_NE(app_->Splash(), nullptr) << "the splash shows on a first run";
}

TEST_F(StartedApp, LoadLastOpensTheNewestRecentDatasetUnlessACommandLineNameIsGiven)
{
    const std::string older = MakeDataset(folder_, "older.tvd");
    const std::string newest = MakeDataset(folder_, "newest.tvd");
    const std::string named = MakeDataset(folder_, "named.tvd");
    const struct {
        int loadLast;
        std::vector<std::string> arguments;
        std::string opened;
        const char* why;
    } cases[] = {
        {1, {}, newest, "the first recent entry"},
        {0, {}, "", "switched off: nothing opens"},
        {1, {named}, named, "a name on the command line comes first"},
    };
    for (const auto& c : cases) {
        // Each case rewrites the recent list with newest first and sets load-last, so no case
        // depends on an earlier one.
        WriteRecentFiles({newest, older});
        WriteUiSetting(kLoadLastSetting, c.loadLast);
        instanceName_ = UniqueInstanceName();
        ASSERT_TRUE(Start(c.arguments)) << c.why;
        EXPECT_EQ(TheDatabase().IsOpen() ? TheDatabase().currentDatasetPath() : "", c.opened)
            << c.why;
        // The app is reset, and the dataset closed and its path cleared, so the next case starts
        // with nothing open.
        app_.reset();
        TheDatabase().CloseDataset();
        TheDatabase().SetCurrentDatasetPath("");
    }
}

TEST_F(StartedApp, ARecentEntryWhoseFileIsGoneLeavesTheList)
{
    const std::string kept = MakeDataset(folder_, "kept.tvd");
    // The missing file comes first in the list; start-up drops it, leaves nothing open and keeps
    // only the file that exists.
    WriteRecentFiles({folder_.Path("gone.tvd"), kept});
    ScriptedMessages messages;
    ASSERT_TRUE(Start());
    EXPECT_FALSE(TheDatabase().IsOpen());
    EXPECT_EQ(ReadRecentFiles(), std::vector<std::string>{kept});
}

TEST_F(StartedApp, StartUpCreatesTheSevenScreensAndShowsTheStartScreen)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    const std::vector<CDovaneScreenView*> screens{
        frame.StartView(), frame.ParamEdit(), frame.ValueEdit(), frame.ItemEdit(),
        frame.QueryEdit(), frame.QueryView(), frame.ReportView()};
    // Every one of the seven screens must exist, and each must have the frame as its window.
    for (CDovaneScreenView* screen : screens) {
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->window(), &frame);
    }
    EXPECT_EQ(frame.ActiveView(), static_cast<CDovaneScreenView*>(frame.StartView()));
    EXPECT_EQ(frame.ScreenMenu(), 126);
    EXPECT_EQ(frame.windowTitle(), "Tavrin");
    // The frame must accept drops.
    EXPECT_TRUE(frame.acceptDrops());
}

// The help viewer: help paths map to the built-in pages, and every topic the program names
// exists.
#include "app/HelpWindow.h"

#include "app/DovaneOptions.h"
#include "query/ui/DovaneQueryView.h"
#include "screens/DovaneItemEdit.h"
#include "screens/DovaneParamEdit.h"
#include "screens/DovaneQueryEdit.h"
#include "screens/DovaneValueEdit.h"
#include "store/DovaneDatabase.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestQuerySession.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTest>

// HelpFilePath appends ".chm" to the running executable's full path, so a program at /bin/prog
// looks for /bin/prog.chm.
TEST(Help, TheHelpFileIsTheProgramPathWithTheChmExtension)
{
    const std::string path = HelpFilePath();
    EXPECT_EQ(path, QCoreApplication::applicationFilePath().toStdString() + ".chm");
}

// The cases show how HelpTopicUrl reads a path: the file part before "::" is ignored, a missing or
// unknown topic gives the contents page, and a ".." step cannot leave the help pages.
TEST(Help, HelpPathsMapToTheirPagesAndAnchors)
{
    const std::string file = HelpFilePath();
    const struct {
        std::string path;
        const char* url;
        const char* why;
    } cases[] = {
        {file + "::/parameters_screen.htm", "qrc:/help/parameters_screen.htm", "a topic"},
        {file + "::/navigation.htm#options", "qrc:/help/navigation.htm#options", "an anchor"},
        {"/elsewhere/other.chm::/view_howto.htm", "qrc:/help/view_howto.htm",
         "only the topic counts"},
        {file, "qrc:/help/index.htm", "no topic: the contents"},
        {file + "::/missing.htm", "qrc:/help/index.htm", "an unknown topic: the contents"},
        {file + "::/../index.htm", "qrc:/help/index.htm", "no way out of the help pages"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpTopicUrl(c.path), QUrl(c.url)) << c.why;
}

TEST(Help, EveryTopicTheProgramNamesHasAPage)
{
    // Each screen's Info() names the topic its help button opens; the last two topics are given
    // here as literals.
    const std::vector<std::string> topics{CDovaneParamEdit(TheDatabase()).Info().helpTopic,
                                          CDovaneValueEdit(TheDatabase().Params()).Info().helpTopic,
                                          CDovaneItemEdit(TheDatabase()).Info().helpTopic,
                                          CDovaneQueryEdit(TestQuerySession()).Info().helpTopic,
                                          CDovaneQueryView(TestQuerySession()).Info().helpTopic,
                                          "::/view_howto.htm",
                                          "::/navigation.htm#options"};
    for (const std::string& topic : topics) {
        const QUrl page = HelpTopicUrl(HelpFilePath() + topic);
        // Unknown topics fall back to the contents page, so a topic that lands on index.htm has no
        // page of its own.
        EXPECT_NE(page.path(), "/help/index.htm") << topic << " has no page of its own";
        // Prefixing ':' turns the URL path into a Qt resource path: qrc:/help/items_screen.htm has
        // path /help/items_screen.htm, looked up as :/help/items_screen.htm.
        EXPECT_TRUE(QFile::exists(":" + page.path())) << topic;
    }
    // The options dialog must give the full-path form of the options topic checked in the list
    // above.
    EXPECT_EQ(CDovaneOptions::HelpTopicPath(), HelpFilePath() + "::/navigation.htm#options");
}

using HelpOfTheProgram = StartedApp;

// The screen asks its host, the main frame, to open its topic.
TEST_F(HelpOfTheProgram, AScreensHelpButtonShowsItsTopic)
{
    ASSERT_TRUE(Start());
    QTest::mouseClick(Frame().ItemEdit()->HelpButton(), Qt::LeftButton);
    // Asserted first, because the lines after it dereference the help window.
    ASSERT_NE(CHelpWindow::Existing(), nullptr);
    EXPECT_TRUE(CHelpWindow::Existing()->isVisible());
    EXPECT_EQ(CHelpWindow::Existing()->CurrentTopic(), QUrl("qrc:/help/items_screen.htm"));
    CHelpWindow::Existing()->close();
}

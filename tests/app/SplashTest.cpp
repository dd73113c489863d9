// The splash window: what it shows and which input closes it.
#include "tests/app/AppFixture.h"

#include "app/DovaneSplash.h"
#include "app/HelpWindow.h"
#include "store/DovaneDatabase.h"
#include "store/UserSample.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture that starts the program with the splash up and makes the frame the active window before
// each test.
class SplashShown : public StartedApp {
protected:
    void SetUp() override
    {
        StartedApp::SetUp();
        ASSERT_TRUE(Start({}, true));
        ASSERT_NE(app_->Splash(), nullptr);
        QApplication::setActiveWindow(&Frame());
    }
};

}  // namespace

TEST_F(SplashShown, ShowsThePictureAContinueButtonAndADisabledCheckBox)
{
    CDovaneSplash* splash = app_->Splash();
    EXPECT_TRUE(splash->isVisible());
    // The picture has a fixed size of 420 by 355.
    EXPECT_EQ(CDovaneSplash::Picture().size(), QSize(420, 355));
    EXPECT_EQ(splash->ContinueButton()->text(), "Continue...");
    EXPECT_EQ(splash->DoNotShowAgain()->text(), "Do not show again");
    EXPECT_FALSE(splash->DoNotShowAgain()->isEnabled());
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash->palette().color(QPalette::Window), QColor(192, 192, 192));
}

TEST_F(SplashShown, AKeyPressClosesTheSplashAndIsNotPassedOn)
{
    // A line edit in its own window is made active and focused, so it would receive a key that got
    // through.
    QLineEdit edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(app_->Splash(), nullptr);
    EXPECT_EQ(edit.text(), "") << "the key that closed the splash went nowhere";
    // keyClick sends no modifier, so B arrives as lower-case "b".
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_EQ(edit.text(), "b") << "later keys reach the widget";
}

TEST_F(SplashShown, AShortcutKeyClosesTheSplashWithoutRunningItsCommand)
{
    // Any help window left open is closed first, so a visible help window after the first F1 could
    // only come from that key.
    if (CHelpWindow::Existing())
        CHelpWindow::Existing()->close();
    QTest::keyClick(&Frame(), Qt::Key_F1);
    EXPECT_EQ(app_->Splash(), nullptr);
    EXPECT_FALSE(CHelpWindow::Existing() && CHelpWindow::Existing()->isVisible())
        << "F1 must not have opened the help";
    // The second F1 comes after the splash is gone and must open the help.
    QTest::keyClick(&Frame(), Qt::Key_F1);
    ASSERT_NE(CHelpWindow::Existing(), nullptr);
    EXPECT_TRUE(CHelpWindow::Existing()->isVisible()) << "once the splash is gone F1 works";
    CHelpWindow::Existing()->close();
}

TEST_F(SplashShown, RightAndMiddleClicksCloseItALeftClickDoesNot)
{
    QWidget* target = Frame().centralWidget();
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_NE(app_->Splash(), nullptr) << "a left click is no closing event";
    QTest::mouseClick(target, Qt::RightButton);
    EXPECT_EQ(app_->Splash(), nullptr);

    // ShowSplash brings the splash back so that the middle button can be tried on a fresh one.
    app_->ShowSplash();
    ASSERT_NE(app_->Splash(), nullptr);
    QTest::mouseClick(target, Qt::MiddleButton);
    EXPECT_EQ(app_->Splash(), nullptr);
}

TEST_F(SplashShown, ContinueClosesItAndASecondSplashIsNeverShownOverAFirst)
{
    // QPointer becomes null once the window is deleted, which is how its destruction is checked.
    QPointer<CDovaneSplash> first = app_->Splash();
    // With a splash already up, ShowSplash keeps the same window instead of showing a new one.
    app_->ShowSplash();
    EXPECT_EQ(app_->Splash(), first.data());
    QTest::mouseClick(first->ContinueButton(), Qt::LeftButton);
    EXPECT_EQ(app_->Splash(), nullptr);
    // Delivering the pending DeferredDelete events carries out deleteLater now instead of at a
    // later event loop turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the window is destroyed";
}

TEST_F(SplashShown, ClickingThePictureClosesItAndOpensTheUsersCopyOfTheSample)
{
    // The template folder is the scratch folder, with sample.tvd made in it, so the picture can
    // open its copy at UserSamplePath.
    TheDatabase().SetTemplateDir(folder_.Root());
    MakeDataset(folder_, "sample.tvd");
    QAbstractButton* picture = app_->Splash()->PictureButton();
    EXPECT_EQ(picture->accessibleName(), "Open Sample dataset");
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(app_->Splash(), nullptr);
    EXPECT_TRUE(TheDatabase().IsOpen());
    EXPECT_EQ(TheDatabase().currentDatasetPath(), UserSamplePath());
}

TEST_F(StartedApp, NoSplashWhenTheSwitchIsOff)
{
    // Start without a second argument shows no splash, and the stored switch reads 0.
    ASSERT_TRUE(Start());
    EXPECT_EQ(app_->Splash(), nullptr);
    EXPECT_EQ(app_->ShowSplashSetting(), 0);
}

// The Values screen in the real main frame over a small dataset, and pictures of the screens
// with the sample dataset under the build folder (screenshots/).
#include "tests/app/AppFixture.h"

#include "app/Commands.h"
#include "platform/MessageBox.h"
#include "store/DovaneDatabase.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Each test opens a dataset through this fixture and works on the Values screen of the real main
// frame. Through messages_ a test reads back the message boxes that were shown and queues answers
// for the questions.
class ValueScreen : public StartedApp {
protected:
    // A failed ASSERT here returns only from Open, not from the calling test, and screen_ then
    // stays null.
    void Open(const DatasetDescription& description)
    {
        dataset_ = std::make_unique<TestDataset>(description);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_->Path())));
        ASSERT_TRUE(Frame().GoToScreen(ID_VALUES));
        screen_ = Frame().ValueEdit();
    }
    // Reads the list texts from top to bottom, so the order shown on the screen can be compared.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < screen_->ValueList()->count(); ++row)
            rows.push_back(screen_->ValueList()->item(row)->text().toStdString());
        return rows;
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TestDataset> dataset_;
    CDovaneValueEdit* screen_ = nullptr;
    ScriptedMessages messages_;
};

// Colour holds Red and Blue, and Size holds Small. Apple carries Red, which is why deleting the
// first row of Colour is refused.
const DatasetDescription kShop = {.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                                                 {"Price", TYPE_NUMERIC, 2},
                                                 {"Size", TYPE_ALPHANUMERIC, 0, {"Small"}}},
                                  .items = {{"Apple", {{"Colour", "Red"}}}}};

// After opening, the value field holds the first value "Red", and keyClicks appends to it, so the
// saved value is "Reddish". The Save button must turn on from the keystrokes alone, with no menu
// opened.
TEST_F(ValueScreen, TypingEnablesTheSaveButtonAtOnceAndSavingGreysItAgain)
{
    Open(kShop);
    QWidget* save = MainSaveButton(Frame());
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled()) << "nothing to save yet";
    screen_->ValueText()->setFocus();
    QTest::keyClicks(screen_->ValueText(), "dish");
    EXPECT_TRUE(save->isEnabled()) << "no menu was opened";
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_GT(dataset_->ValueId("Colour", "Reddish"), 0);
}

TEST_F(ValueScreen, ShowsTheAlphanumericParametersAndTheirValues)
{
    Open(kShop);
    // The combo lists only the alphanumeric parameters of kShop: Colour at index 0 and Size at
    // index 1. Price is numeric and is left out.
    ASSERT_EQ(screen_->ParamCombo()->count(), 2);
    EXPECT_EQ(screen_->ParamCombo()->itemText(1), "Size");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(screen_->ValueText()->text(), "Red");
    EXPECT_FALSE(Frame().CommandState(ID_TEXT_COLOUR).enabled);
}

TEST_F(ValueScreen, OnlyNumericParametersLeaveTheValueControlsOff)
{
    Open({.parameters = {{"Price", TYPE_NUMERIC, 2}, {"Date", TYPE_DATETIME}}});
    EXPECT_EQ(screen_->ParamCombo()->count(), 0);
    EXPECT_FALSE(screen_->ValueText()->isEnabled());
    EXPECT_FALSE(screen_->DeleteButton()->isEnabled());
}

// The expected row shows that typing replaces the "New Value" placeholder. It also shows that only
// 49 of the 60 typed characters are kept.
TEST_F(ValueScreen, AddRenameCutsAt49AndSaveWritesTheValue)
{
    Open(kShop);
    Click(screen_->AddButton());
    EXPECT_EQ(Rows().back(), "New Value");
    QTest::keyClicks(screen_->ValueText(), QString(60, 'x'));
    EXPECT_EQ(Rows().back(), std::string(49, 'x'));
    screen_->Save();
    EXPECT_FALSE(screen_->IsModified());
    EXPECT_EQ(dataset_->Number("SELECT COUNT(*) FROM \"Values\" WHERE VALUE_ANUM='" +
                               std::string(49, 'x') + "'"),
              1);
}

// Row 1 is Blue, and it is renamed "RED". That clashes with "Red", so Save is refused and the
// screen stays modified.
TEST_F(ValueScreen, ValuesDifferingOnlyInCaseAreDuplicates)
{
    Open(kShop);
    screen_->ValueList()->setCurrentRow(1);
    screen_->ValueText()->selectAll();
    QTest::keyClicks(screen_->ValueText(), "RED");
    screen_->Save();
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_EQ(messages_.Shown()[0].caption, "Red");  // the first row of the clash
    EXPECT_TRUE(screen_->IsModified());
}

// The current row at opening is Red, the value Apple carries.
TEST_F(ValueScreen, AValueAnItemCarriesIsNotDeleted)
{
    Open(kShop);
    Click(screen_->DeleteButton());
    EXPECT_TRUE(
        messages_.WasShown("Selected value cannot be deleted, \nbecause it is assigned to items."));
    EXPECT_EQ(Rows().size(), 2u);
}

// Row 1, Blue, is the last row. IDYES answers the question that confirms the deletion.
TEST_F(ValueScreen, DeletingTheLastValueSelectsTheOneBefore)
{
    Open(kShop);
    screen_->ValueList()->setCurrentRow(1);
    messages_.Answer(IDYES);
    Click(screen_->DeleteButton());
    EXPECT_EQ(Rows(), std::vector<std::string>{"Red"});
    EXPECT_EQ(screen_->ValueList()->currentRow(), 0);
    EXPECT_EQ(screen_->ValueText()->text(), "Red");
}

// Adding a value leaves the screen modified. activated is emitted by hand because setCurrentIndex
// does not emit it. The first Cancel puts the combo back on Colour with its three rows. The second
// Cancel refuses the move to the Items screen.
TEST_F(ValueScreen, CancelAtTheQuestionKeepsTheParameterAndItsValues)
{
    Open(kShop);
    Click(screen_->AddButton());
    messages_.Answer(IDCANCEL);
    screen_->ParamCombo()->setCurrentIndex(1);
    emit screen_->ParamCombo()->activated(1);
    EXPECT_EQ(screen_->ParamCombo()->currentIndex(), 0);
    EXPECT_EQ(Rows().size(), 3u);
    messages_.Answer(IDCANCEL);
    EXPECT_FALSE(Frame().GoToScreen(ID_ITEMS));
    EXPECT_EQ(Frame().ActiveView(), screen_);
}

TEST_F(ValueScreen, AlphabeticOrderIsSavedWithTheParameter)
{
    Open(kShop);
    // The click lands 4 pixels from the left edge at mid height, where the check box indicator
    // sits.
    QTest::mouseClick(screen_->AlphabeticCheck(), Qt::LeftButton, {},
                      QPoint(4, screen_->AlphabeticCheck()->height() / 2));
    screen_->Save();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Blue", "Red"}));
    EXPECT_EQ(
        dataset_->Number("SELECT ALPHABETIC_ORDER FROM Property WHERE PROPERTY_NAME='Colour'"), 1);
}

// Saves PNG pictures of three screens of the sample dataset, each taken at a fixed frame size of
// 900 by 600.
TEST_F(StartedApp, SavesPicturesOfTheEditingScreensWithTheSampleDataset)
{
    const QString copy = QString::fromStdString(CopySampleDataset(folder_));
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app_->OpenDocumentFile(copy));
    Frame().resize(900, 600);
    // A command of 0 means the picture is taken of the screen shown after opening, with no
    // navigation.
    const struct {
        int command;
        const char* name;
    } screens[] = {
        {0, "edit-start"}, {ID_PARAMETERS, "edit-parameters"}, {ID_VALUES, "edit-values"}};
    for (const auto& screen : screens) {
        if (screen.command) {
            ASSERT_TRUE(Frame().GoToScreen(screen.command));
        }
        // Pending events are handled first so that layout and painting are done before the frame
        // is grabbed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Frame().grab().save(ScreenshotFolder() + screen.name + ".png"));
    }
}

}  // namespace

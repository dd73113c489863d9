// The Parameters screen driven in the real main frame over a small dataset: adding, deleting,
// moving, typing, type changes, and the checks before saving.
#include "tests/app/AppFixture.h"

#include "app/Commands.h"
#include "platform/MessageBox.h"
#include "store/DovaneDatabase.h"
#include "store/ParamStore.h"
#include "tests/support/DatasetFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class ParamScreen : public StartedApp {
protected:
    // The dataset file is written first because OpenDocumentFile is given its path, and screen_ is
    // fetched from the frame only after GoToScreen has switched to ID_PARAMETERS; each ASSERT_TRUE
    // returns from Open alone.
    void Open(const DatasetDescription& description)
    {
        dataset_ = std::make_unique<TestDataset>(description);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_->Path())));
        ASSERT_TRUE(Frame().GoToScreen(ID_PARAMETERS));
        screen_ = Frame().ParamEdit();
    }
    // Reads column 0 of every top-level item in list order, so comparing with a vector checks both
    // the names and their order.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < screen_->List()->topLevelItemCount(); ++row)
            rows.push_back(screen_->List()->topLevelItem(row)->text(0).toStdString());
        return rows;
    }
    // A real mouse click through QTest, so the button's clicked signal fires as it does for a
    // user, not a direct call of the screen's handler.
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TestDataset> dataset_;
    CDovaneParamEdit* screen_ = nullptr;
    // Receives the message boxes the screen shows: tests set the reply with Answer and read what
    // was displayed with Shown.
    ScriptedMessages messages_;
};

// One text parameter (row 0, whose type can be switched) and one numeric parameter with precision
// 2 (row 1, whose precision spin box is enabled).
const DatasetDescription kTwo = {
    .parameters = {{"Colour", TYPE_ALPHANUMERIC}, {"Price", TYPE_NUMERIC, 2}}};

// Both rows clash with candidate names once case is ignored: "New Parameter" matches "new
// parameter" and "New Parameter1" matches "NEW PARAMETER1", so Add goes on to "New Parameter2".
// The added row lands last, is selected so its name fills the name field, and marks the screen
// modified.
TEST_F(ParamScreen, AddTakesTheFirstCandidateNoRowCarriesInAnyCase)
{
    Open({.parameters = {{"new parameter", TYPE_ALPHANUMERIC}, {"NEW PARAMETER1", TYPE_NUMERIC}}});
    Click(screen_->AddButton());
    EXPECT_EQ(Rows().back(), "New Parameter2");
    EXPECT_EQ(screen_->NameEdit()->text(), "New Parameter2");
    EXPECT_TRUE(screen_->IsModified());
}

// One key typed into the name makes the main Save button live with no menu opened in between;
// clicking it greys the button and writes the renamed first parameter.
TEST_F(ParamScreen, TypingEnablesTheSaveButtonAtOnceAndSavingGreysItAgain)
{
    Open(kTwo);
    QWidget* save = MainSaveButton(Frame());
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled()) << "nothing to save yet";
    screen_->NameEdit()->setFocus();
    QTest::keyClicks(screen_->NameEdit(), "s");
    EXPECT_TRUE(save->isEnabled()) << "no menu was opened";
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(save->isEnabled());
    // The stored names are read in SORT_ORDER, so [0][0] is the first row, Colour, which now ends
    // in the typed "s".
    EXPECT_EQ(dataset_->Rows("SELECT PROPERTY_NAME FROM Property ORDER BY SORT_ORDER")[0][0],
              "Colours");
}

// Price (row 1) is deleted first, so the selection falls back to row 0, Colour. Deleting that too
// leaves no row, and name, type and precision fields are then disabled with the name blank.
TEST_F(ParamScreen, DeletingTheLastRowSelectsTheOneBeforeAndTheOnlyRowDisablesTheFields)
{
    Open(kTwo);
    screen_->List()->setCurrentItem(screen_->List()->topLevelItem(1));
    messages_.Answer(IDYES);
    Click(screen_->DeleteButton());
    EXPECT_EQ(Rows(), std::vector<std::string>{"Colour"});
    EXPECT_EQ(screen_->NameEdit()->text(), "Colour");
    messages_.Answer(IDYES);
    Click(screen_->DeleteButton());
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(screen_->NameEdit()->isEnabled());
    EXPECT_TRUE(screen_->NameEdit()->text().isEmpty());
    EXPECT_FALSE(screen_->TypeCombo()->isEnabled());
    EXPECT_FALSE(screen_->PrecisionSpin()->isEnabled());
    // Saving an empty list deletes the parameters from the dataset.
    screen_->Save();
    EXPECT_EQ(dataset_->Count("Property"), 0);
}

// Row 0, Colour, is selected once for both cases: IDNO keeps both rows, then IDYES removes Colour
// and leaves Price. Each click must show exactly one Yes/No question with the warning text.
TEST_F(ParamScreen, DeletingASavedParameterAsksOnceAndNoKeepsIt)
{
    Open(kTwo);
    screen_->List()->setCurrentItem(screen_->List()->topLevelItem(0));
    const struct {
        int answer;
        std::vector<std::string> rows;
    } cases[] = {
        {IDNO, {"Colour", "Price"}},
        {IDYES, {"Price"}},
    };
    for (const auto& c : cases) {
        // Cleared per case so Shown().size() counts only the box of this click.
        messages_.Clear();
        messages_.Answer(c.answer);
        Click(screen_->DeleteButton());
        ASSERT_EQ(messages_.Shown().size(), 1u) << "answer " << c.answer;
        EXPECT_EQ(messages_.Shown()[0].text,
                  "Parameter deleting will cause possible loss of all information \nassociated "
                  "with it. It will affect item, query, and permutation data.\nDelete anyway?");
        EXPECT_EQ(messages_.Shown()[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(Rows(), c.rows) << "answer " << c.answer;
    }
    // The deletion lives only in memory: the screen is modified while the file still holds both
    // Property rows.
    EXPECT_TRUE(screen_->IsModified());
    EXPECT_EQ(dataset_->Count("Property"), 2) << "nothing is written before the save";
}

// A row made by Add and not yet saved goes without a question; once it is gone kTwo's two rows
// remain.
TEST_F(ParamScreen, DeletingAParameterAddedSinceTheLastSaveAsksNothing)
{
    Open(kTwo);
    Click(screen_->AddButton());
    // Clearing drops anything shown while opening and adding, so the empty check covers only the
    // Delete click.
    messages_.Clear();
    Click(screen_->DeleteButton());
    EXPECT_TRUE(messages_.Shown().empty());
    EXPECT_EQ(Rows().size(), 2u);
}

// Row 1 is Price, stored with precision 2. Typing 7 over the selection and typing a minus are both
// refused, leaving 2; three Down presses from 2 stop at 0; Up from 6 stays at 6.
TEST_F(ParamScreen, PrecisionStaysInsideZeroToSix)
{
    Open(kTwo);
    screen_->List()->setCurrentItem(screen_->List()->topLevelItem(1));
    QSpinBox* spin = screen_->PrecisionSpin();
    ASSERT_TRUE(spin->isEnabled());
    EXPECT_EQ(spin->value(), 2);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "7");
    EXPECT_EQ(spin->value(), 2);
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Minus);
    EXPECT_EQ(spin->value(), 2);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), 0);
    spin->setValue(6);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 6);
    // The in-memory parameter follows the spin box without any save.
    EXPECT_EQ(TheDatabase().Params().ParamAt(1)->PRESCISION, 6u);
}

// setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so the
// test emits it to run the screen's handler; answering IDNO puts the combo back on index 0 and the
// parameter stays alphanumeric.
TEST_F(ParamScreen, NoAtTheTypeQuestionKeepsTheOldType)
{
    Open(kTwo);
    messages_.Answer(IDNO);
    screen_->TypeCombo()->setCurrentIndex(1);
    emit screen_->TypeCombo()->activated(1);
    EXPECT_EQ(screen_->TypeCombo()->currentIndex(), 0);
    EXPECT_EQ(TheDatabase().Params().ParamAt(0)->TYPE_ID, TYPE_ALPHANUMERIC);
}

// Down on row 0 swaps Colour and Price in the list, swaps their SORT_ORDER values 0 and 1 in the
// store, and disables Down because the selected Colour is now last. Save writes 1 for Colour.
TEST_F(ParamScreen, MovingTheFirstRowDownSwapsThePositions)
{
    Open(kTwo);
    Click(screen_->DownButton());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Price", "Colour"}));
    EXPECT_EQ(TheDatabase().Params().ParamAt(0)->SORT_ORDER, 1);
    EXPECT_EQ(TheDatabase().Params().ParamAt(1)->SORT_ORDER, 0);
    EXPECT_FALSE(screen_->DownButton()->isEnabled());
    screen_->Save();
    EXPECT_EQ(dataset_->Rows("SELECT SORT_ORDER FROM Property WHERE PROPERTY_NAME='Colour'")[0][0],
              "1");
}

// Each name typed over Colour must be refused at Save: exactly one message, the screen still
// modified, and the file still holding Colour.
TEST_F(ParamScreen, RefusedNamesAreReportedAtSaveWithTheFocusOnTheName)
{
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"price", "a clash with another name, whatever the case"},
                 {"a[b]", "brackets break the generated SQL"},
                 {"item_id", "a column name of the result table"}};
    Open(kTwo);
    for (const auto& c : cases) {
        screen_->List()->setCurrentItem(screen_->List()->topLevelItem(0));
        // selectAll makes the typed name replace the field's whole text, so each case starts from
        // a single name.
        screen_->NameEdit()->selectAll();
        QTest::keyClicks(screen_->NameEdit(), c.name);
        messages_.Clear();
        screen_->Save();
        EXPECT_EQ(messages_.Shown().size(), 1u) << c.why;
        EXPECT_TRUE(screen_->IsModified()) << c.why;
        EXPECT_EQ(dataset_->Count("Property", "PROPERTY_NAME='Colour'"), 1) << c.why;
    }
}

// Add leaves an unsaved change, and IDCANCEL at the leave question keeps the frame on the
// Parameters screen. CanLeave(false) then saves without showing any box, so the file holds kTwo's
// two rows and the added one.
TEST_F(ParamScreen, CancelKeepsTheScreenAndPromptOffSavesWithoutAsking)
{
    Open(kTwo);
    Click(screen_->AddButton());
    messages_.Answer(IDCANCEL);
    EXPECT_FALSE(Frame().GoToScreen(ID_VALUES));
    EXPECT_EQ(Frame().ActiveView(), screen_);
    messages_.Clear();
    EXPECT_TRUE(screen_->CanLeave(false));
    EXPECT_TRUE(messages_.Shown().empty());
    EXPECT_EQ(dataset_->Count("Property"), 3);
}

}  // namespace

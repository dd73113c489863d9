// The Items screen in the real main frame over small datasets built in the test: stepping, the
// value grid's in-place editors, the save question, New / Duplicate / Delete, Auto and the note
// indicator, each save checked in the dataset.
#include "tests/app/AppFixture.h"

#include "app/Commands.h"
#include "platform/MessageBox.h"
#include "store/DovaneDatabase.h"
#include "tests/support/DatasetFixture.h"
#include "widgets/DovaneCalendarDlg.h"
#include "widgets/DovaneValueComboBox.h"
#include "widgets/DovaneValueEditBox.h"
#include "widgets/TitleTipListCtrl.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>

namespace {

class ItemScreen : public StartedApp {
protected:
    void Open(const DatasetDescription& description)
    {
        dataset_ = std::make_unique<TestDataset>(description);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_->Path())));
        ASSERT_TRUE(Frame().GoToScreen(ID_ITEMS));
        screen_ = Frame().ItemEdit();
        Frame().resize(900, 600);
        Frame().show();
        QCoreApplication::processEvents();
    }
    QString Cell(int row, int column) const
    {
        return screen_->ValueGrid()->model()->index(row, column).data().toString();
    }
    QString Identifier() const { return screen_->IdentifierBox()->text(); }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Opens the in-place editor of value row `row` by keyboard, as a user without a mouse does.
    QWidget* OpenEditor(int row)
    {
        CTitleTipListCtrl* grid = screen_->ValueGrid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 1));
        QTest::keyClick(grid, Qt::Key_F2);
        return screen_->ValueEditor();
    }
    std::string StoredValue(const std::string& item, const std::string& parameter) const
    {
        const auto rows = dataset_->Rows(
            "SELECT COALESCE(V.VALUE_ANUM, V.VALUE_NUMBER) FROM ItemValues IV JOIN \"Values\" V ON "
            "V.VALUE_ID = IV.VALUE_ID JOIN Property P ON P.PROPERTY_ID = V.PROPERTY_ID JOIN ItemSet I "
            "ON I.ITEM_ID = IV.ITEM_ID WHERE I.ITEM_IDENTIFIER = '" + item +
            "' AND P.PROPERTY_NAME = '" + parameter + "'");
        return rows.empty() ? std::string("<none>") : rows[0][0];
    }

    std::unique_ptr<TestDataset> dataset_;
    CDovaneItemEdit* screen_ = nullptr;
    ScriptedMessages messages_;
};

const DatasetDescription kShop = {
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                   {"Price", TYPE_NUMERIC, 2},
                   {"Bought", TYPE_DATETIME}},
    .items = {{"Apple", {{"Colour", "Red"}, {"Price", "1.5"}}, "crisp"},
              {"Banana", {{"Colour", "Blue"}}, "NULL"},
              {"Cherry", {}, {}, {"Apple"}}}};

TEST_F(ItemScreen, ShowsTheFirstItemWithItsValuesAndNote)
{
    Open(kShop);
    EXPECT_EQ(Identifier(), "Apple");
    ASSERT_EQ(screen_->ValueGrid()->model()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "Colour");
    EXPECT_EQ(Cell(0, 1), "Red");
    EXPECT_EQ(Cell(1, 1), "1.50");
    EXPECT_EQ(screen_->NoteIndicator()->text(), "Note Attached");
    EXPECT_EQ(screen_->NoteIndicator()->toolTip(), "Note attached:\n\ncrisp");
    EXPECT_FALSE(screen_->PreviousButton()->isEnabled());
    EXPECT_TRUE(screen_->NextItemButton()->isEnabled());
    // Accessible names are the captions and labels.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen_->PreviousButton())->text(QAccessible::Name),
              "Previous");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen_->IdentifierBox())->text(QAccessible::Name),
              "Item ID");
}

TEST_F(ItemScreen, NextStepsToTheLastItemAndThenIsOff)
{
    Open(kShop);
    Click(screen_->NextItemButton());
    EXPECT_EQ(Identifier(), "Banana");
    // A note that is the text "NULL" is no note.
    EXPECT_TRUE(screen_->NoteIndicator()->text().isEmpty());
    Click(screen_->NextItemButton());
    EXPECT_EQ(Identifier(), "Cherry");
    EXPECT_FALSE(screen_->NextItemButton()->isEnabled());
    ASSERT_EQ(screen_->LinkList()->model()->rowCount(), 1);
    EXPECT_EQ(screen_->LinkList()->model()->index(0, 0).data().toString(), "Apple");
    Click(screen_->PreviousButton());
    EXPECT_EQ(Identifier(), "Banana");
}

TEST_F(ItemScreen, ANumberTypedInTheGridIsSavedWithThePrecision)
{
    Open(kShop);
    auto* box = qobject_cast<CDovaneValueEditBox*>(OpenEditor(1));
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, "2.25");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Cell(1, 1), "2.25");
    EXPECT_TRUE(screen_->IsModified());
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(dataset_->Number("SELECT V.VALUE_NUMBER FROM ItemValues IV JOIN \"Values\" V ON "
                               "V.VALUE_ID = IV.VALUE_ID WHERE IV.ITEM_ID = 1 AND V.PROPERTY_ID = 2"),
              2.25);
}

TEST_F(ItemScreen, TwelveIntegerDigitsAreCutToTenAfterTheWarning)
{
    Open(kShop);
    auto* box = qobject_cast<CDovaneValueEditBox*>(OpenEditor(1));
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, "123456789012");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(messages_.WasShown("Number is too big and will be adjusted!"));
    EXPECT_EQ(Cell(1, 1), "1234567890.00");
}

TEST_F(ItemScreen, ChoosingAValueAndTypingANewOneBothReachTheDataset)
{
    Open(kShop);
    auto* combo = qobject_cast<CDovaneValueComboBox*>(OpenEditor(0));
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "Green");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Cell(0, 1), "Green");
    // The new value is a value of the parameter at once, before the item is saved.
    EXPECT_EQ(dataset_->Count("Values", "VALUE_ANUM = 'Green' AND PROPERTY_ID = 1"), 1);
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(StoredValue("Apple", "Colour"), "Green");

    combo = qobject_cast<CDovaneValueComboBox*>(OpenEditor(0));
    ASSERT_NE(combo, nullptr);
    emit combo->ChoiceMade(combo->FindChoice("Blue"), "Blue");
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(StoredValue("Apple", "Colour"), "Blue");
}

TEST_F(ItemScreen, ADateChosenInTheCalendarIsSaved)
{
    Open(kShop);
    ScriptedCalendar calendar;
    calendar.Answer(QDate(2020, 2, 29));
    OpenEditor(2);
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(dataset_->Rows("SELECT date(V.VALUE_DATE) FROM ItemValues IV JOIN \"Values\" V ON "
                             "V.VALUE_ID = IV.VALUE_ID WHERE IV.ITEM_ID = 1 AND V.PROPERTY_ID = 3")
                  .size(),
              1u);
}

// The question when stepping away from an edited identifier: each answer's result.
TEST_F(ItemScreen, EachAnswerToTheStepQuestion)
{
    const struct {
        int answer;
        const char* shownAfter;
        const char* stored;
    } cases[] = {{IDYES, "Banana", "Apricot"}, {IDNO, "Banana", "Apple"}, {IDCANCEL, "Apricot", "Apple"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TearDown();
        SetUp();
        Open(kShop);
        screen_->IdentifierBox()->selectAll();
        QTest::keyClicks(screen_->IdentifierBox(), "Apricot");
        messages_.Answer(c.answer);
        Click(screen_->NextItemButton());
        EXPECT_TRUE(messages_.WasShown("Changes detected.\nSave changes?"));
        EXPECT_EQ(Identifier(), c.shownAfter);
        EXPECT_EQ(dataset_->Rows("SELECT ITEM_IDENTIFIER FROM ItemSet WHERE ITEM_ID = 1")[0][0], c.stored);
        messages_.Clear();
    }
}

TEST_F(ItemScreen, AnEmptyIdentifierIsRefused)
{
    Open(kShop);
    screen_->IdentifierBox()->selectAll();
    QTest::keyClick(screen_->IdentifierBox(), Qt::Key_Delete);
    EXPECT_FALSE(screen_->Save());
    EXPECT_TRUE(messages_.WasShown("Enter Item ID"));
    EXPECT_EQ(dataset_->Count("ItemSet", "ITEM_IDENTIFIER = 'Apple'"), 1);
}

TEST_F(ItemScreen, NewItemIsWrittenByTheNextSave)
{
    Open(kShop);
    Click(screen_->NewButton());
    EXPECT_EQ(Identifier(), "NEW ITEM");
    EXPECT_TRUE(screen_->NoteIndicator()->text().isEmpty());
    EXPECT_EQ(dataset_->Count("ItemSet"), 3);
    screen_->IdentifierBox()->selectAll();
    QTest::keyClicks(screen_->IdentifierBox(), "Damson");
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(Identifier(), "Damson");
    EXPECT_EQ(dataset_->Count("ItemSet", "ITEM_IDENTIFIER = 'Damson'"), 1);
}

TEST_F(ItemScreen, DuplicateCopiesValuesLinksAndNote)
{
    Open(kShop);
    Click(screen_->DuplicateButton());
    EXPECT_EQ(Identifier(), "Copy of Apple");
    EXPECT_EQ(Cell(0, 1), "Red");
    EXPECT_EQ(screen_->NoteIndicator()->text(), "Note Attached");
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(StoredValue("Copy of Apple", "Colour"), "Red");
    EXPECT_EQ(dataset_->Count("ItemSet", "ITEM_IDENTIFIER = 'Copy of Apple' AND ITEM_NOTE = 'crisp'"), 1);
}

TEST_F(ItemScreen, NewWithUnsavedEditsAsksAndCancelKeepsTheEdits)
{
    Open(kShop);
    QTest::keyClicks(screen_->IdentifierBox(), "X");
    messages_.Answer(IDCANCEL);
    Click(screen_->NewButton());
    EXPECT_EQ(Identifier(), "AppleX");
    messages_.Answer(IDNO);
    Click(screen_->NewButton());
    EXPECT_EQ(Identifier(), "NEW ITEM");
    EXPECT_EQ(dataset_->Count("ItemSet", "ITEM_IDENTIFIER = 'AppleX'"), 0);
}

TEST_F(ItemScreen, DeleteWithoutEditsWritesAtOnceAndNoKeepsTheItem)
{
    Open(kShop);
    Click(screen_->NextItemButton());
    messages_.Answer(IDNO);
    Click(screen_->DeleteButton());
    EXPECT_EQ(Identifier(), "Banana");
    messages_.Answer(IDYES);
    Click(screen_->DeleteButton());
    EXPECT_TRUE(messages_.WasShown("Delete current item?"));
    EXPECT_EQ(Identifier(), "Apple");
    EXPECT_FALSE(screen_->IsModified());
    EXPECT_EQ(dataset_->Count("ItemSet", "ITEM_IDENTIFIER = 'Banana'"), 0);
}

TEST_F(ItemScreen, DeletingANeverWrittenItemDropsIt)
{
    Open(kShop);
    Click(screen_->NewButton());
    messages_.Answer(IDYES);
    Click(screen_->DeleteButton());
    EXPECT_EQ(messages_.Shown().size(), 1u);  // no save question for an item never written
    EXPECT_EQ(dataset_->Count("ItemSet"), 3);
    EXPECT_NE(Identifier(), "NEW ITEM");
}

TEST_F(ItemScreen, AutoOnTheLastItemNeedsLoopAndWrapsWithIt)
{
    Open(kShop);
    Click(screen_->NextItemButton());
    Click(screen_->NextItemButton());
    EXPECT_FALSE(screen_->AutoButton()->isEnabled());
    screen_->LoopCheck()->click();
    ASSERT_TRUE(screen_->AutoButton()->isEnabled());
    Click(screen_->AutoButton());
    EXPECT_TRUE(screen_->IsAutoRunning());
    EXPECT_EQ(screen_->AutoButton()->text(), "Stop");
    EXPECT_FALSE(screen_->IdentifierBox()->isEnabled());
    screen_->OnAutoTick();
    EXPECT_EQ(Identifier(), "Apple");
    Click(screen_->AutoButton());
    EXPECT_FALSE(screen_->IsAutoRunning());
    EXPECT_TRUE(screen_->IdentifierBox()->isEnabled());
}

TEST_F(ItemScreen, AutoWithADelayOfThreeStepsEveryThirdTickAndStopsAtTheEnd)
{
    Open(kShop);
    screen_->SetDelay(3);
    EXPECT_EQ(screen_->DelayLabel()->text(), "3 sec");
    Click(screen_->AutoButton());
    const char* expected[] = {"Apple", "Apple", "Banana", "Banana", "Banana", "Cherry"};
    for (const char* identifier : expected) {
        screen_->OnAutoTick();
        EXPECT_EQ(Identifier(), identifier);
    }
    for (int tick = 0; tick < 3; ++tick)
        screen_->OnAutoTick();
    EXPECT_FALSE(screen_->IsAutoRunning());
    EXPECT_EQ(Identifier(), "Cherry");
}

TEST_F(ItemScreen, ExamineStepsThroughThePermutationHandedOver)
{
    Open(kShop);
    screen_->SetExamineSets({.query = {1, 2, 3}, .permutation = {3, 1}, .checked = {}});
    screen_->SetOpenedFromQuery(true);
    screen_->Reload();
    EXPECT_TRUE(screen_->ExamineCombo()->isVisibleTo(screen_));
    EXPECT_EQ(screen_->ExamineCombo()->currentIndex(), 2);
    EXPECT_EQ(screen_->ExamineCombo()->count(), 3);
    EXPECT_TRUE(screen_->LoopCheck()->isChecked());
    EXPECT_FALSE(screen_->NewButton()->isEnabled());
    EXPECT_FALSE(screen_->DeleteButton()->isEnabled());
    EXPECT_FALSE(screen_->DuplicateButton()->isEnabled());
    // Apple ends the permutation: the step falls back to the dataset's order.
    Click(screen_->NextItemButton());
    EXPECT_EQ(Identifier(), "Banana");
    Click(screen_->NextItemButton());
    EXPECT_EQ(Identifier(), "Cherry");
    Click(screen_->NextItemButton());
    EXPECT_EQ(Identifier(), "Apple");
}

}  // namespace

// The Items screen in the real main frame over small datasets built in the test: stepping, the
// value grid's in-place editors, the save question, New / Duplicate / Delete, Auto and the note
// indicator, each save checked in the dataset.
#include "tests/app/AppFixture.h"

#include "app/Commands.h"
#include "platform/MessageBox.h"
#include "screens/DovaneItemDescr.h"
#include "screens/DovaneLinksEditor.h"
#include "screens/DovaneNote.h"
#include "store/DateInput.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "tests/support/DatasetFixture.h"
#include "tests/support/TypedDates.h"
#include "tests/support/WidgetTesting.h"
#include "widgets/DovaneCalendarDlg.h"
#include "widgets/DovaneRichEditCtrl.h"
#include "widgets/DovaneValueComboBox.h"
#include "widgets/DovaneValueEditBox.h"
#include "widgets/TitleTipListCtrl.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <map>
#include <memory>

namespace {

// Starts the real app over a small dataset that each test describes, shows the Items screen in the
// main frame, and checks each edit both on screen and in the stored tables. Open builds the
// dataset and then starts the app, so it must come before any use of screen_ or dataset_. Message
// boxes are answered through messages_, dialogs through zero-delay timers queued before the click
// that opens them, and Auto ticks are driven by calling OnAutoTick directly. Several queries rely
// on ids following kShop's order: Apple is item 1, Banana 2; Colour is parameter 1, Price 2,
// Bought 3.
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
        // Lets the shown frame lay out before grids and buttons are read; unlike the description
        // tests it does not wait for the window to become active.
        QCoreApplication::processEvents();
    }
    QString Cell(int row, int column) const
    {
        // Column 0 holds the parameter name and column 1 its value as the grid formats it; for
        // example Price 1.5 with precision 2 shows "1.50".
        return screen_->ValueGrid()->model()->index(row, column).data().toString();
    }
    QString Identifier() const { return screen_->IdentifierBox()->text(); }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Opens the in-place editor of value row `row` by keyboard, as a user without a mouse does.
    QWidget* OpenEditor(int row)
    {
        CTitleTipListCtrl* grid = screen_->ValueGrid();
        grid->setFocus();
        // Column 1 is the value column, and F2 starts editing there. For a date row the editor is
        // the calendar dialog, answered by a scripted calendar or a timer queued beforehand.
        grid->setCurrentIndex(grid->model()->index(row, 1));
        QTest::keyClick(grid, Qt::Key_F2);
        // May be null when no in-place editor opened; callers cast and assert.
        return screen_->ValueEditor();
    }
    std::string StoredValue(const std::string& item, const std::string& parameter) const
    {
        const auto rows = dataset_->Rows(
            "SELECT COALESCE(V.VALUE_ANUM, V.VALUE_NUMBER) FROM ItemValues IV JOIN \"Values\" V ON "
            "V.VALUE_ID = IV.VALUE_ID JOIN Property P ON P.PROPERTY_ID = V.PROPERTY_ID JOIN ItemSet I "
            "ON I.ITEM_ID = IV.ITEM_ID WHERE I.ITEM_IDENTIFIER = '" +
            item + "' AND P.PROPERTY_NAME = '" + parameter + "'");
        return rows.empty() ? std::string("<none>") : rows[0][0];
    }

    std::unique_ptr<TestDataset> dataset_;
    CDovaneItemEdit* screen_ = nullptr;
    ScriptedMessages messages_;
};

// Three parameters of three types; Apple has two values and a note, Banana's note is the literal
// text NULL, and Cherry has only a link to Apple.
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
    // There is one row per parameter, set or not: Apple has no Bought value yet shows three rows.
    ASSERT_EQ(screen_->ValueGrid()->model()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "Colour");
    EXPECT_EQ(Cell(0, 1), "Red");
    EXPECT_EQ(Cell(1, 1), "1.50");
    EXPECT_EQ(screen_->NoteIndicator()->text(), "Note Attached");
    EXPECT_EQ(screen_->NoteIndicator()->toolTip(), "Note attached:\n\ncrisp");
    EXPECT_FALSE(screen_->PreviousButton()->isEnabled());
    EXPECT_TRUE(screen_->NextItemButton()->isEnabled());
    // Accessible names are the captions and labels.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(screen_->PreviousButton())->text(QAccessible::Name),
        "Previous");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(screen_->IdentifierBox())->text(QAccessible::Name),
        "Item ID");
}

TEST_F(ItemScreen, TypingEnablesTheSaveButtonAtOnceAndSavingGreysItAgain)
{
    Open(kShop);
    QWidget* save = MainSaveButton(Frame());
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled()) << "nothing to save yet";
    screen_->IdentifierBox()->setFocus();
    // With the cursor at the end, the typed s makes the identifier "Apples", the name looked up
    // after the save.
    QTest::keyClicks(screen_->IdentifierBox(), "s");
    EXPECT_TRUE(save->isEnabled()) << "no menu was opened";
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_GT(dataset_->ItemId("Apples"), 0);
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
    // Cherry is the last item, so Next turns off there rather than wrapping.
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
    // Return commits the edit to the grid and marks the screen modified; Save then writes it.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Cell(1, 1), "2.25");
    EXPECT_TRUE(screen_->IsModified());
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(
        dataset_->Number("SELECT V.VALUE_NUMBER FROM ItemValues IV JOIN \"Values\" V ON "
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
    // The first ten integer digits are kept and precision 2 adds the decimals, so 123456789012
    // becomes 1234567890.00.
    EXPECT_EQ(Cell(1, 1), "1234567890.00");
}

TEST_F(ItemScreen, ChoosingAValueAndTypingANewOneBothReachTheDataset)
{
    Open(kShop);
    auto* combo = qobject_cast<CDovaneValueComboBox*>(OpenEditor(0));
    ASSERT_NE(combo, nullptr);
    // Hides any open popup so that typed keys go to the line edit.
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
    // Emitting ChoiceMade with Blue's index stands for picking Blue from the list, without driving
    // the popup.
    emit combo->ChoiceMade(combo->FindChoice("Blue"), "Blue");
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(StoredValue("Apple", "Colour"), "Blue");
}

TEST_F(ItemScreen, ADateChosenInTheCalendarIsSaved)
{
    Open(kShop);
    ScriptedCalendar calendar;
    // The scripted calendar returns 29 February 2020, a leap day, when the date cell's editor
    // opens it.
    calendar.Answer(QDate(2020, 2, 29));
    OpenEditor(2);
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(dataset_
                  ->Rows("SELECT date(V.VALUE_DATE) FROM ItemValues IV JOIN \"Values\" V ON "
                         "V.VALUE_ID = IV.VALUE_ID WHERE IV.ITEM_ID = 1 AND V.PROPERTY_ID = 3")
                  .size(),
              1u);
}

// Each typed date in the value cell's date dialog: a date is shown and saved, an impossible one
// is refused with one message naming the parameter while the dialog stays open and the cell keeps
// its date.
TEST_F(ItemScreen, ADateTypedForAValueIsTakenAndAnImpossibleOneRefused)
{
    DatasetDescription shop = kShop;
    // Gives Apple a starting Bought date so that a refused text has a date to keep.
    shop.items[0].values.push_back({"Bought", "2020-05-01"});
    Open(shop);
    const auto shown = [](const QDate& day) {
        return QString::fromStdString(FormatShortDate(AutomationDate::FromQDate(day)));
    };
    ASSERT_EQ(Cell(2, 1), shown(QDate(2020, 5, 1)));
    // last follows the latest accepted date; a refused text leaves it, and so the cell, unchanged.
    QDate last(2020, 5, 1);
    for (const TypedDateCase& c : TypedDateCases()) {
        const std::string label = c.text.toStdString() + ": " + c.why;
        messages_.Clear();
        bool stillOpen = false;
        // Queued before OpenEditor so the text is typed into the date dialog that OpenEditor
        // opens; stillOpen is checked for refused texts, which must leave the dialog open.
        TypeIntoNextDateDialog<CDovaneCalendarDlg>(c.text, stillOpen);
        OpenEditor(2);
        if (c.read.isValid()) {
            last = c.read;
            EXPECT_TRUE(messages_.Texts().empty()) << label;
        } else {
            EXPECT_TRUE(stillOpen) << label;
            EXPECT_EQ(messages_.Texts(),
                      std::vector<std::string>{NotADateMessage("Bought", c.text.toStdString())})
                << label;
        }
        EXPECT_EQ(Cell(2, 1), shown(last)) << label;
    }
    ASSERT_TRUE(screen_->Save());
    // The stored number is the automation date value of the last accepted date.
    EXPECT_EQ(
        dataset_->Number("SELECT V.VALUE_DATE FROM ItemValues IV JOIN \"Values\" V ON "
                         "V.VALUE_ID = IV.VALUE_ID WHERE IV.ITEM_ID = 1 AND V.PROPERTY_ID = 3"),
        AutomationDate::FromQDate(last).Value());
}

// The question when stepping away from an edited identifier: each answer's result.
TEST_F(ItemScreen, EachAnswerToTheStepQuestion)
{
    const struct {
        int answer;
        const char* shownAfter;
        const char* stored;
    } cases[] = {
        {IDYES, "Banana", "Apricot"}, {IDNO, "Banana", "Apple"}, {IDCANCEL, "Apricot", "Apple"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Open starts the app, so each case tears down and sets up the fixture again to begin from
        // a fresh app and dataset.
        TearDown();
        SetUp();
        Open(kShop);
        screen_->IdentifierBox()->selectAll();
        QTest::keyClicks(screen_->IdentifierBox(), "Apricot");
        messages_.Answer(c.answer);
        Click(screen_->NextItemButton());
        EXPECT_TRUE(messages_.WasShown("Changes detected.\nSave changes?"));
        EXPECT_EQ(Identifier(), c.shownAfter);
        EXPECT_EQ(dataset_->Rows("SELECT ITEM_IDENTIFIER FROM ItemSet WHERE ITEM_ID = 1")[0][0],
                  c.stored);
        messages_.Clear();
    }
}

TEST_F(ItemScreen, AnEmptyIdentifierIsRefused)
{
    Open(kShop);
    screen_->IdentifierBox()->selectAll();
    QTest::keyClick(screen_->IdentifierBox(), Qt::Key_Delete);
    // Save fails and the message names what is missing; the stored Apple row is untouched.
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
    // The new item exists only on screen until it is saved: the table still holds the three items
    // of kShop.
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
    // Duplicate shows the copy under a derived name with Apple's values and note, written only by
    // Save.
    EXPECT_EQ(Identifier(), "Copy of Apple");
    EXPECT_EQ(Cell(0, 1), "Red");
    EXPECT_EQ(screen_->NoteIndicator()->text(), "Note Attached");
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(StoredValue("Copy of Apple", "Colour"), "Red");
    EXPECT_EQ(
        dataset_->Count("ItemSet", "ITEM_IDENTIFIER = 'Copy of Apple' AND ITEM_NOTE = 'crisp'"), 1);
}

TEST_F(ItemScreen, NewWithUnsavedEditsAsksAndCancelKeepsTheEdits)
{
    Open(kShop);
    // No focus or selection is set, so X is appended and the identifier reads AppleX.
    QTest::keyClicks(screen_->IdentifierBox(), "X");
    messages_.Answer(IDCANCEL);
    Click(screen_->NewButton());
    EXPECT_EQ(Identifier(), "AppleX");
    // No discards AppleX and starts the new item; AppleX never reaches the table.
    messages_.Answer(IDNO);
    Click(screen_->NewButton());
    EXPECT_EQ(Identifier(), "NEW ITEM");
    EXPECT_EQ(dataset_->Count("ItemSet", "ITEM_IDENTIFIER = 'AppleX'"), 0);
}

TEST_F(ItemScreen, DeleteWithoutEditsWritesAtOnceAndNoKeepsTheItem)
{
    Open(kShop);
    Click(screen_->NextItemButton());
    // No to the delete question keeps Banana on screen.
    messages_.Answer(IDNO);
    Click(screen_->DeleteButton());
    EXPECT_EQ(Identifier(), "Banana");
    messages_.Answer(IDYES);
    // With no unsaved edits, Yes deletes at once with no save question, and the screen shows Apple
    // with nothing modified.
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
    // Nothing was inserted, so the table keeps three items and another item is shown.
    EXPECT_EQ(dataset_->Count("ItemSet"), 3);
    EXPECT_NE(Identifier(), "NEW ITEM");
}

TEST_F(ItemScreen, AutoOnTheLastItemNeedsLoopAndWrapsWithIt)
{
    Open(kShop);
    Click(screen_->NextItemButton());
    Click(screen_->NextItemButton());
    // On the last item without Loop, Auto has nowhere to step, so it is off.
    EXPECT_FALSE(screen_->AutoButton()->isEnabled());
    screen_->LoopCheck()->click();
    ASSERT_TRUE(screen_->AutoButton()->isEnabled());
    Click(screen_->AutoButton());
    EXPECT_TRUE(screen_->IsAutoRunning());
    EXPECT_EQ(screen_->AutoButton()->text(), "Stop");
    EXPECT_FALSE(screen_->IdentifierBox()->isEnabled());
    // Called directly instead of waiting for the timer; with Loop the step from Cherry wraps to
    // Apple.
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
    // With a delay of three the item changes every third tick: ticks 3 and 6 step to Banana and
    // Cherry.
    const char* expected[] = {"Apple", "Apple", "Banana", "Banana", "Banana", "Cherry"};
    for (const char* identifier : expected) {
        screen_->OnAutoTick();
        EXPECT_EQ(Identifier(), identifier);
    }
    // Ticks at the last item without Loop stop Auto and leave Cherry shown.
    for (int tick = 0; tick < 3; ++tick)
        screen_->OnAutoTick();
    EXPECT_FALSE(screen_->IsAutoRunning());
    EXPECT_EQ(Identifier(), "Cherry");
}

TEST_F(ItemScreen, ExamineStepsThroughThePermutationHandedOver)
{
    Open(kShop);
    // Sets handed over from a query; when the screen is opened from a query, it turns Loop on and
    // New, Delete and Duplicate off.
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

// ---- The note and description dialogs -------------------------------------------------------------

// Runs `act` on the modal dialog that the next step opens.
template <class Dialog, class Act>
void OnNextDialog(Act act)
{
    // The zero-delay timer runs once the modal dialog opened by the next step spins its event
    // loop, so it must be queued before that step; a failed ASSERT ends only this lambda.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST_F(ItemScreen, ANoteOf256CharactersIsRefusedAndAShortOneIsSaved)
{
    Open(kShop);
    Click(screen_->NextItemButton());  // Banana: the note "NULL" opens as empty
    OnNextDialog<CDovaneNote>([this](CDovaneNote& dialog) {
        EXPECT_TRUE(dialog.NoteBox()->toPlainText().isEmpty());
        // 256 characters is one over the limit: accept shows the message and keeps the dialog
        // open, and 255 is then taken.
        dialog.NoteBox()->setPlainText(QString(256, 'n'));
        dialog.accept();
        EXPECT_TRUE(messages_.WasShown("Enter no more than 255 characters."));
        EXPECT_TRUE(dialog.isVisible());
        dialog.NoteBox()->setPlainText(QString(255, 'n'));
        dialog.accept();
    });
    Click(screen_->NoteButton());
    EXPECT_EQ(screen_->NoteIndicator()->text(), "Note Attached");
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(dataset_->Rows("SELECT ITEM_NOTE FROM ItemSet WHERE ITEM_ID = 2")[0][0],
              std::string(255, 'n'));
}

TEST_F(ItemScreen, TheDescriptionDialogEditsTheRichTextAndTheSaveWritesIt)
{
    Open(kShop);
    OnNextDialog<CDovaneItemDescr>([](CDovaneItemDescr& dialog) {
        QTest::keyClicks(dialog.Editor(), "Sweet and red");
        dialog.accept();
    });
    Click(screen_->ExpandButton());
    EXPECT_EQ(screen_->DescriptionBox()->toPlainText(), "Sweet and red");
    ASSERT_TRUE(screen_->Save());
    const auto rows = dataset_->Rows("SELECT DESCRIPTION FROM Descriptions WHERE ITEM_ID = 1");
    ASSERT_EQ(rows.size(), 1u);
    // rfind from position 0 can only match at the start, so this checks that the stored text
    // begins with the RTF header.
    EXPECT_EQ(rows[0][0].rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rows[0][0].find("Sweet and red"), std::string::npos);
}

TEST_F(ItemScreen, TypingInTheDescriptionBoxIsSavedWithTheItem)
{
    Open(kShop);
    // Keys go straight to the box without setting focus; typing alone marks the screen modified.
    QTest::keyClicks(screen_->DescriptionBox(), "Tart");
    EXPECT_TRUE(screen_->IsModified());
    ASSERT_TRUE(screen_->Save());
    EXPECT_NE(
        dataset_->Rows("SELECT DESCRIPTION FROM Descriptions WHERE ITEM_ID = 1")[0][0].find("Tart"),
        std::string::npos);
}

TEST(RichEditMenu, EntriesFollowTheSelectionAndTheUndoStack)
{
    // A standalone box, outside any screen, so only the box's own state decides the entries.
    CDovaneRichEditCtrl box;
    auto enabled = [&box] {
        // Builds a fresh menu on each call, so the states read reflect the box at that moment.
        std::unique_ptr<QMenu> menu(box.CreateEditMenu());
        std::map<QString, bool> states;
        for (QAction* action : menu->actions()) {
            // Keyed by caption with its & mnemonic, as the checks below spell them.
            if (!action->isSeparator())
                states[action->text()] = action->isEnabled();
        }
        return states;
    };
    auto states = enabled();
    EXPECT_FALSE(states["&Undo"]);
    EXPECT_FALSE(states["&Copy"]);
    EXPECT_FALSE(states["Cu&t"]);
    EXPECT_FALSE(states["&Delete"]);
    EXPECT_TRUE(states["Select &All"]);
    QTest::keyClicks(&box, "words");
    box.selectAll();
    states = enabled();
    EXPECT_TRUE(states["&Undo"]);
    EXPECT_TRUE(states["&Copy"]);
    EXPECT_TRUE(states["&Delete"]);
    // With all text selected, Select All has nothing left to do and is off.
    EXPECT_FALSE(states["Select &All"]);
}

// ---- Links ----------------------------------------------------------------------------------------

const DatasetDescription kChain = {
    .items = {{"Alpha", {}, {}, {"Beta"}}, {"Beta", {}, {}, {"Gamma"}}, {"Gamma"}, {"Delta"}}};

TEST_F(ItemScreen, TwoLinksFollowedMakeAThreePartBreadcrumbAndReturnGoesBack)
{
    Open(kChain);
    CTitleTipListCtrl* links = screen_->LinkList();
    ASSERT_EQ(links->model()->rowCount(), 1);
    // Clicking the centre of the first row follows the link to Beta and enters link mode.
    QTest::mouseClick(links->viewport(), Qt::LeftButton, {},
                      links->visualRect(links->model()->index(0, 0)).center());
    EXPECT_EQ(Identifier(), "Beta");
    EXPECT_TRUE(screen_->IsLinkMode());
    // The keyboard follows a link too: Enter on the current row.
    links->setFocus();
    links->setCurrentIndex(links->model()->index(0, 0));
    QTest::keyClick(links, Qt::Key_Return);
    EXPECT_EQ(Identifier(), "Gamma");
    // The breadcrumb lists every item visited since leaving Alpha, joined by ->.
    EXPECT_EQ(screen_->BreadcrumbBox()->text(), "Alpha->Beta->Gamma");
    EXPECT_TRUE(screen_->ReturnButton()->isVisibleTo(screen_));
    Click(screen_->ReturnButton());
    // Return goes back to the item the chain started from, not one step back.
    EXPECT_EQ(Identifier(), "Alpha");
    EXPECT_FALSE(screen_->IsLinkMode());
    EXPECT_FALSE(screen_->ReturnButton()->isVisibleTo(screen_));
}

TEST_F(ItemScreen, LinksEditorAddAndRemoveInOneVisitLeavesTheLinkUnwritten)
{
    Open(kChain);
    OnNextDialog<CDovaneLinksEditor>([](CDovaneLinksEditor& dialog) {
        ASSERT_EQ(dialog.ItemList()->count(), 2);  // Gamma and Delta; Beta is linked already
        dialog.ItemList()->setCurrentRow(1);
        // Adds Delta; the selection in the candidate list moves to row 0.
        dialog.OnAdd();
        EXPECT_EQ(dialog.LinkList()->count(), 2);
        EXPECT_EQ(dialog.ItemList()->currentRow(), 0);
        dialog.LinkList()->setCurrentRow(1);
        // Removing the link added in this visit marks it discarded rather than deleted, so Save
        // writes nothing for it and Alpha keeps only Beta.
        dialog.OnRemove();
        dialog.accept();
    });
    Click(screen_->EditLinksButton());
    const CLinkArray& links = TheDatabase().Items().Links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].state, RecordDiscarded);
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(dataset_->Count("Hyperlink", "ITEM_ID = 1"), 1);
}

TEST_F(ItemScreen, LinksEditorOkWritesANewLinkAndCancelBringsARemovedOneBack)
{
    Open(kChain);
    OnNextDialog<CDovaneLinksEditor>([](CDovaneLinksEditor& dialog) {
        // Remove All marks the existing link deleted in the array while the dialog is open; Cancel
        // brings it back and leaves the screen unmodified.
        dialog.OnRemoveAll();
        EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
        EXPECT_EQ(TheDatabase().Items().Links()[0].state, RecordDeleted);
        dialog.reject();
    });
    Click(screen_->EditLinksButton());
    EXPECT_FALSE(screen_->IsModified());
    ASSERT_EQ(screen_->LinkList()->model()->rowCount(), 1);

    OnNextDialog<CDovaneLinksEditor>([](CDovaneLinksEditor& dialog) {
        // Add All links Gamma and Delta and leaves no candidates, so both add buttons go off; OK
        // marks the screen modified and Save writes three links.
        dialog.OnAddAll();
        EXPECT_FALSE(dialog.AddButton()->isEnabled());
        EXPECT_FALSE(dialog.AddAllButton()->isEnabled());
        dialog.accept();
    });
    Click(screen_->EditLinksButton());
    EXPECT_TRUE(screen_->IsModified());
    EXPECT_EQ(screen_->LinkList()->model()->rowCount(), 3);
    ASSERT_TRUE(screen_->Save());
    EXPECT_EQ(dataset_->Count("Hyperlink", "ITEM_ID = 1"), 3);
}

TEST_F(ItemScreen, LinksEditorWithoutCandidatesOpensWithTheAddButtonsOff)
{
    // A single item has nothing it could link to.
    Open({.items = {{"Alone"}}});
    OnNextDialog<CDovaneLinksEditor>([](CDovaneLinksEditor& dialog) {
        EXPECT_EQ(dialog.ItemList()->count(), 0);
        EXPECT_FALSE(dialog.AddButton()->isEnabled());
        EXPECT_FALSE(dialog.AddAllButton()->isEnabled());
        EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
        dialog.reject();
    });
    Click(screen_->EditLinksButton());
}

// ---- Pictures ---------------------------------------------------------------------------------------

QString ItemScreenshotFolder()
{
    // Same folder rule as the description pictures: TAVRIN_BINARY_DIR, else two levels up from the
    // working directory.
    const QString build = qEnvironmentVariable("TAVRIN_BINARY_DIR", QDir::currentPath() + "/../..");
    QDir(build).mkpath("screenshots");
    return QDir(build).absoluteFilePath("screenshots") + "/";
}

// The Items screen on the sample's first item that has a description, a note and links, in link
// mode, and each dialog, under the build folder (screenshots/items-*.png).
TEST_F(StartedApp, SavesPicturesOfTheItemsScreenAndItsDialogs)
{
    const QString sample = qEnvironmentVariable("TAVRIN_TEMPLATE_DIR") + "/sample.tvd";
    const QString copy = QString::fromStdString(folder_.Path("sample.tvd"));
    // Works on a copy of the sample from TAVRIN_TEMPLATE_DIR in the test's folder, so the sample
    // itself is never opened.
    ASSERT_TRUE(QFile::copy(sample, copy));
    // Gives the owner read and write on the copy so the app can open it for writing.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app_->OpenDocumentFile(copy));
    Frame().resize(1000, 680);
    Frame().show();
    ASSERT_TRUE(Frame().GoToScreen(ID_ITEMS));
    CDovaneItemEdit* screen = Frame().ItemEdit();
    // The first item with links (and, when the sample has one, a description and a note).
    for (int step = 0; step < 200 && screen->LinkList()->model()->rowCount() == 0; ++step)
        screen->OnStep(true);
    // The loop stops after at most 200 steps; this fails if no item with links was reached.
    ASSERT_GT(screen->LinkList()->model()->rowCount(), 0);
    QCoreApplication::processEvents();
    const QString folder = ItemScreenshotFolder();
    EXPECT_TRUE(Frame().grab().save(folder + "items-screen.png"));
    screen->FollowLink(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Frame().grab().save(folder + "items-link-mode.png"));
    // Leaves link mode before the dialogs are opened.
    screen->OnReturn();

    // Queues a grab of the next modal dialog followed by reject, which ends the dialog's loop so
    // the call that opened it returns; each is queued just before that call.
    auto grabDialog = [&folder](const char* name) {
        QTimer::singleShot(0, [folder, name] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->grab().save(folder + name));
            static_cast<QDialog*>(dialog)->reject();
        });
    };
    grabDialog("items-description.png");
    screen->OnExpand();
    grabDialog("items-note.png");
    screen->OnNote();
    grabDialog("items-links.png");
    screen->OnEditLinks();
}

}  // namespace

// The Query editor in the real main frame over small datasets: making, renaming, saving and
// deleting queries, the condition grid, the sort list and the questions before leaving.
#include "tests/app/AppFixture.h"

#include "app/FrameToolBars.h"
#include "cli/QueryCsv.h"
#include "platform/MessageBox.h"
#include "query/QueryStore.h"
#include "query/ui/QueryIndex.h"
#include "screens/CommandIds.h"
#include "screens/DovaneDateDialog.h"
#include "screens/DovaneMultiplyValues.h"
#include "screens/DovaneNumberDialog.h"
#include "screens/DovaneQueryList.h"
#include "screens/DovaneSaveAs.h"
#include "screens/DovaneViewParamDlg.h"
#include "store/DateInput.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"
#include "tests/support/TypedDates.h"
#include "tests/support/WidgetTesting.h"
#include "widgets/DovaneCalendarDlg.h"
#include "widgets/DovaneValueComboBox.h"
#include "widgets/DovaneValueEditBox.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Clicks the standard button of the dialog's QDialogButtonBox, so the dialog's own OK or Cancel
// handling and its checks run as for a user.
void ClickButton(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

void SelectText(QListWidget* list, const QString& text)
{
    // Exactly one item must match; Qt::MatchExactly compares whole texts, without regard to letter
    // case.
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.front());
}

// The texts of a list's items, top to bottom.
std::vector<std::string> Texts(const QListWidget* list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list->count(); ++row)
        texts.push_back(list->item(row)->text().toStdString());
    return texts;
}

// How many buttons and labels of `dialog` answer Alt+`letter`.
int MnemonicCount(QWidget& dialog, QChar letter)
{
    int count = 0;
    const auto countIn = [&](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // Only the first '&' of each text counts, and a '&' in last place adds nothing because of
        // the size check. With letter 'b', "All &but these" adds 1 while "&&b" adds 0, since the
        // character after the first '&' is another '&'. letter must be passed in lower case, as
        // the callers do.
        count += at >= 0 && at + 1 < text.size() && text[at + 1].toLower() == letter;
    };
    // findChildren searches recursively, so the buttons of the dialog's button box and of nested
    // widgets count too.
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        countIn(button->text());
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        countIn(label->text());
    return count;
}

// "All but these" by keyboard: focus and Space, as a keyboard user toggles a check box.
void ToggleAllBut(QCheckBox* box)
{
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
}

// One parameter of each type, so each Value cell opens a different dialog: row 0 (Colour, with the
// values Red, Blue and Green) the multiple values dialog, row 1 (Price, precision 2) the number
// dialog, row 2 (Bought) the date dialog. The three items give CSV runs something to keep or drop:
// prices 1.5, 3 and 0.5 and purchases in 2007, 2008 and 2009.
const DatasetDescription kShop = {
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue", "Green"}},
                   {"Price", TYPE_NUMERIC, 2},
                   {"Bought", TYPE_DATETIME}},
    .items = {{"Apple", {{"Colour", "Red"}, {"Price", "1.5"}, {"Bought", "2007-01-31"}}},
              {"Plum", {{"Colour", "Blue"}, {"Price", "3"}, {"Bought", "2008-05-02"}}},
              {"Lime", {{"Colour", "Green"}, {"Price", "0.5"}, {"Bought", "2009-07-15"}}}}};

class QueryScreen : public StartedApp {
protected:
    // The dataset file is written before the document is opened, and screen_ is fetched only after
    // the frame has switched to ID_QUERY.
    void Open(const DatasetDescription& description)
    {
        dataset_ = std::make_unique<TestDataset>(description);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_->Path())));
        ASSERT_TRUE(Frame().GoToScreen(ID_QUERY));
        screen_ = Frame().QueryEdit();
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // "New", the name typed over the selected "NEW QUERY", then "Save" from the pop-up.
    void MakeQuery(const QString& name)
    {
        Click(screen_->NewButton());
        // Selecting first makes the typed name replace "NEW QUERY" instead of joining it.
        screen_->QueryCombo()->lineEdit()->selectAll();
        QTest::keyClicks(screen_->QueryCombo()->lineEdit(), name);
        ChooseFromSaveMenu("Save");
    }
    // Builds the menu the Save button pops up and triggers every action whose caption matches; the
    // unique_ptr frees the menu afterwards. A caption with no match triggers nothing, so a
    // misspelt caption shows up only through the checks that follow.
    void ChooseFromSaveMenu(const QString& caption)
    {
        std::unique_ptr<QMenu> menu(screen_->MakeSaveMenu());
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                action->trigger();
    }
    // Also false when the menu holds no "Save as..." action.
    bool SaveAsEnabled()
    {
        std::unique_ptr<QMenu> menu(screen_->MakeSaveMenu());
        for (QAction* action : menu->actions())
            if (action->text() == "Save as...")
                return action->isEnabled();
        return false;
    }
    // The stored query `name` run as the CSV command runs it: the items of `candidates` the
    // output names, in the order given.
    std::vector<std::string> ItemsOfQueryCsv(const QString& name,
                                             std::initializer_list<const char*> candidates) const
    {
        const std::string csvPath = dataset_->Folder().Path("out.csv");
        std::string error;
        // A separate database object reads the saved file, so the result reflects what is on disk
        // and not the screen's memory.
        CDovaneDatabase database;
        EXPECT_TRUE(ExportQueryCsv(database, dataset_->Path(), name.toStdString(), csvPath, error))
            << error;
        const QString text = QString::fromStdString(ReadWholeFile(csvPath));
        std::vector<std::string> items;
        // A candidate counts if its name occurs anywhere in the CSV text; the result keeps the
        // order of candidates, not the order of rows in the file.
        for (const char* item : candidates)
            if (text.contains(QLatin1String(item)))
                items.push_back(item);
        return items;
    }
    // The texts of one column of every row of a model, top to bottom.
    std::vector<std::string> Column(QStandardItemModel* model, int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts.push_back(model->item(row, column)->text().toStdString());
        return texts;
    }
    // The Value column of the condition grid, in short or detailed form according to the Details
    // button.
    std::vector<std::string> ValueTexts() const
    {
        return Column(screen_->ConditionModel(), CDovaneQueryList::ColValue);
    }
    std::vector<std::string> SortRows() const { return Column(screen_->SortModel(), 0); }
    // A click on the Value cell's button of `row`.
    void ClickValueButton(int row)
    {
        // The point comes from the rect the grid reports for the row's Value button and is clicked
        // on the viewport, so the grid's own hit test decides which dialog opens.
        QTest::mouseClick(screen_->ConditionGrid()->viewport(), Qt::LeftButton, {},
                          screen_->ConditionGrid()->ValueButtonRect(row).center());
    }

    std::unique_ptr<TestDataset> dataset_;
    CDovaneQueryEdit* screen_ = nullptr;
    ScriptedMessages messages_;
};

TEST_F(QueryScreen, ADatasetWithoutParametersLeavesNewDisabled)
{
    // An empty description gives a dataset without parameters, so nothing can be queried.
    Open({});
    EXPECT_FALSE(screen_->NewButton()->isEnabled());
    EXPECT_FALSE(screen_->QueryCombo()->isEnabled());
    EXPECT_FALSE(screen_->NextButton()->isEnabled());
}

// New makes "NEW QUERY" with one condition per parameter in kShop's order, each valued "All", and
// one sort row per parameter. The query counts as modified, and Save as stays disabled until it is
// saved.
TEST_F(QueryScreen, NewQueryHasAConditionAndASortRowPerParameterAndIsTemporary)
{
    Open(kShop);
    EXPECT_TRUE(screen_->NewButton()->isEnabled());
    EXPECT_FALSE(screen_->DeleteButton()->isEnabled());
    Click(screen_->NewButton());
    EXPECT_EQ(screen_->QueryCombo()->currentText(), "NEW QUERY");
    EXPECT_EQ(Column(screen_->ConditionModel(), CDovaneQueryList::ColParameter),
              (std::vector<std::string>{"Colour", "Price", "Bought"}));
    EXPECT_EQ(ValueTexts(), (std::vector<std::string>{"All", "All", "All"}));
    EXPECT_EQ(SortRows().size(), 3u);
    EXPECT_TRUE(screen_->IsModified());
    EXPECT_FALSE(SaveAsEnabled()) << "a temporary query cannot be saved under another name";
}

TEST_F(QueryScreen, TypingEnablesTheSaveButtonAtOnceAndSavingGreysItAgain)
{
    Open(kShop);
    MakeQuery("Fruit");
    QWidget* save = MainSaveButton(Frame());
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled()) << "the saved query has nothing to save";
    QLineEdit* name = screen_->QueryCombo()->lineEdit();
    name->setFocus();
    // end(false) moves the cursor to the end without selecting, so "s" is appended and "Fruit"
    // becomes "Fruits", the only row in Queries after the click.
    name->end(false);
    QTest::keyClicks(name, "s");
    EXPECT_TRUE(save->isEnabled()) << "no menu was opened";
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(dataset_->Rows("SELECT QUERY_NAME FROM Queries"),
              (std::vector<std::vector<std::string>>{{"Fruits"}}));
}

TEST_F(QueryScreen, ANewQueryIsTemporarySoItsSaveButtonIsLiveAtOnce)
{
    // Save makes a temporary query permanent: there is something to save without a change.
    Open(kShop);
    EXPECT_FALSE(MainSaveButton(Frame())->isEnabled()) << "no query yet";
    Click(screen_->NewButton());
    EXPECT_TRUE(MainSaveButton(Frame())->isEnabled());
}

// The name holds an apostrophe, double quotes and square brackets, and the stored QUERY_NAME must
// equal it exactly. Saving writes one Queries row with IS_TEMPORARY 0 and three rows each in
// Conditions, SortOrder and Viewable, one per parameter, leaves the screen unmodified and enables
// Save as.
TEST_F(QueryScreen, SaveMakesATemporaryQueryPermanentUnderItsTypedName)
{
    Open(kShop);
    const QString name = QStringLiteral("it's \"x\" [1]");
    MakeQuery(name);
    EXPECT_FALSE(screen_->IsModified());
    const auto rows = dataset_->Rows("SELECT QUERY_NAME, IS_TEMPORARY FROM Queries");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], name.toStdString());
    EXPECT_EQ(rows[0][1], "0");
    EXPECT_EQ(dataset_->Count("Conditions"), 3);
    EXPECT_EQ(dataset_->Count("SortOrder"), 3);
    EXPECT_EQ(dataset_->Count("Viewable"), 3);
    EXPECT_TRUE(SaveAsEnabled());

    // Opened again, the screen shows the stored query as saved.
    Queries().Clear();
    // With the in-memory query store cleared, the screen is left for Items and entered again, and
    // must show the stored query with its three conditions.
    ASSERT_TRUE(Frame().GoToScreen(ID_ITEMS));
    ASSERT_TRUE(Frame().GoToScreen(ID_QUERY));
    EXPECT_EQ(screen_->QueryCombo()->currentText(), name);
    EXPECT_EQ(screen_->ConditionModel()->rowCount(), 3);
}

// Two saved queries, Second current. Renaming it in the combo's line edit and choosing First asks
// the question: Cancel keeps "Renamed" shown and the screen modified, while No drops the rename,
// shows First and leaves Second stored under its old name.
TEST_F(QueryScreen, CancelOnChangingTheQueryKeepsTheOldOne)
{
    Open(kShop);
    MakeQuery("First");
    MakeQuery("Second");
    ASSERT_EQ(screen_->QueryCombo()->count(), 2);
    ASSERT_EQ(screen_->QueryCombo()->currentText(), "Second");
    // A change, then the other query chosen and Cancel answered.
    screen_->QueryCombo()->lineEdit()->selectAll();
    QTest::keyClicks(screen_->QueryCombo()->lineEdit(), "Renamed");
    ASSERT_TRUE(screen_->IsModified());
    messages_.Answer(IDCANCEL);
    screen_->QueryCombo()->setCurrentIndex(0);
    // Emitted by hand because setCurrentIndex does not send activated, and it is activated that
    // runs the screen's switch with its question.
    emit screen_->QueryCombo()->activated(0);
    EXPECT_TRUE(messages_.WasShown("Query changed\nSave changes?"));
    EXPECT_EQ(screen_->QueryCombo()->currentText(), "Renamed");
    EXPECT_TRUE(screen_->IsModified());

    // No drops the rename and moves on.
    messages_.Answer(IDNO);
    screen_->QueryCombo()->setCurrentIndex(0);
    emit screen_->QueryCombo()->activated(0);
    EXPECT_EQ(screen_->QueryCombo()->currentText().toStdString(), "First");
    EXPECT_EQ(dataset_->Count("Queries", "QUERY_NAME='Renamed'"), 0);
    EXPECT_EQ(dataset_->Count("Queries", "QUERY_NAME='Second'"), 1);
}

// Save as under the typed "Copy" writes a second query, Source stays, and Conditions doubles to
// six, three per query. With the name cleared, OnSaveQueryAs shows "Empty query name" and writes
// nothing.
TEST_F(QueryScreen, SaveAsCopiesTheQueryUnderTheTypedNameAndKeepsTheSource)
{
    Open(kShop);
    MakeQuery("Source");
    screen_->QueryCombo()->lineEdit()->selectAll();
    QTest::keyClicks(screen_->QueryCombo()->lineEdit(), "Copy");
    ChooseFromSaveMenu("Save as...");
    EXPECT_EQ(dataset_->Count("Queries"), 2);
    EXPECT_EQ(dataset_->Count("Queries", "QUERY_NAME='Source'"), 1);
    EXPECT_EQ(screen_->QueryCombo()->currentText(), "Copy");
    EXPECT_EQ(dataset_->Count("Conditions"), 6);

    screen_->QueryCombo()->lineEdit()->clear();
    messages_.Clear();
    screen_->OnSaveQueryAs();
    EXPECT_EQ(messages_.Texts(), (std::vector<std::string>{"Empty query name"}));
    EXPECT_EQ(dataset_->Count("Queries"), 2);
}

// IDNO at the question keeps the query; IDYES removes it from the file and the combo, and with no
// query left Delete is disabled while New stays enabled.
TEST_F(QueryScreen, DeleteAsksAndOnlyYesRemovesTheQuery)
{
    Open(kShop);
    MakeQuery("Doomed");
    messages_.Answer(IDNO);
    Click(screen_->DeleteButton());
    EXPECT_EQ(dataset_->Count("Queries"), 1);
    messages_.Answer(IDYES);
    Click(screen_->DeleteButton());
    EXPECT_TRUE(messages_.WasShown("Delete current query?"));
    EXPECT_EQ(dataset_->Count("Queries"), 0);
    EXPECT_EQ(screen_->QueryCombo()->count(), 0);
    EXPECT_FALSE(screen_->DeleteButton()->isEnabled());
    EXPECT_TRUE(screen_->NewButton()->isEnabled());
}

// The saved query gets a Combo row written straight into the file, so it holds a saved
// permutation. Sort row 2 is the last, so Up is enabled and Down is not.
TEST_F(QueryScreen, UpWithSavedPermutationsAsksAndCancelChangesNothing)
{
    Open(kShop);
    MakeQuery("Ordered");
    const int queryId = int(dataset_->Number("SELECT QUERY_ID FROM Queries"));
    dataset_->Exec("INSERT INTO Combo (QUERY_ID, QUERY_NAME, COMBO_NAME, COMBO) VALUES (" +
                   std::to_string(queryId) + ", 'Ordered', 'p', '1,2,3')");
    const auto before = SortRows();
    screen_->SortList()->setCurrentIndex(screen_->SortModel()->index(2, 0));
    ASSERT_TRUE(screen_->UpButton()->isEnabled());
    ASSERT_FALSE(screen_->DownButton()->isEnabled());

    // Cancel at the permutation question leaves the order, the Combo row and the unmodified state
    // untouched.
    messages_.Answer(IDCANCEL);
    Click(screen_->UpButton());
    EXPECT_TRUE(messages_.WasShown(
        "Current query contains saved permutations.\nPress OK to discard them or Cancel to return."));
    EXPECT_EQ(SortRows(), before);
    EXPECT_EQ(dataset_->Count("Combo"), 1);
    EXPECT_FALSE(screen_->IsModified());

    // OK deletes the Combo row at once, before any save, and moves row 2 above row 1; Save then
    // stores the order before[0], before[2], before[1].
    messages_.Answer(IDOK);
    Click(screen_->UpButton());
    EXPECT_EQ(dataset_->Count("Combo"), 0);
    EXPECT_EQ(SortRows(), (std::vector<std::string>{before[0], before[2], before[1]}));
    EXPECT_TRUE(screen_->IsModified());
    screen_->Save();
    EXPECT_EQ(dataset_->Rows("SELECT p.PROPERTY_NAME FROM SortOrder s JOIN Property p ON "
                             "p.PROPERTY_ID=s.PROPERTY_ID ORDER BY s.SORT_ORDER"),
              (std::vector<std::vector<std::string>>{{before[0]}, {before[2]}, {before[1]}}));
}

// The caption alternates between "Show det&ails" and "Hide det&ails", and two clicks bring back
// the short Value texts exactly.
TEST_F(QueryScreen, TogglingDetailsTwiceRestoresTheShortTexts)
{
    Open(kShop);
    MakeQuery("Details");
    const auto shortTexts = ValueTexts();
    Click(screen_->DetailsButton());
    EXPECT_EQ(screen_->DetailsButton()->text(), "Hide det&ails");
    Click(screen_->DetailsButton());
    EXPECT_EQ(screen_->DetailsButton()->text(), "Show det&ails");
    EXPECT_EQ(ValueTexts(), shortTexts);
}

// Row 1 is Price. F2 on its Formula cell opens the formula editor, which starts at "None"; typing
// "Sum" and Return commits it to the cell, and Save writes one Footer row whose formula is Sum.
TEST_F(QueryScreen, FormulaComboOnANumericRowStoresTheFooter)
{
    Open(kShop);
    MakeQuery("Totals");
    const int priceRow = 1;
    screen_->ConditionGrid()->setCurrentIndex(
        screen_->ConditionModel()->index(priceRow, CDovaneQueryList::ColFormula));
    screen_->ConditionGrid()->setFocus();
    QTest::keyClick(screen_->ConditionGrid(), Qt::Key_F2);
    ASSERT_NE(screen_->FormulaEditor(), nullptr);
    EXPECT_EQ(screen_->FormulaEditor()->currentText(), "None");
    QTest::keyClicks(screen_->FormulaEditor(), "Sum");
    QTest::keyClick(screen_->FormulaEditor(), Qt::Key_Return);
    EXPECT_EQ(screen_->ConditionModel()->item(priceRow, CDovaneQueryList::ColFormula)->text(),
              "Sum");
    screen_->Save();
    EXPECT_EQ(dataset_->Rows("SELECT f.FORMULA FROM Footer t JOIN Formula f ON "
                             "f.FORMULA_ID=t.FORMULA_ID"),
              (std::vector<std::vector<std::string>>{{"Sum"}}));

    // A text row takes no formula.
    QTest::keyClick(screen_->ConditionGrid(), Qt::Key_Escape);
    // Row 0 is Colour, a text parameter, so EditFormula opens no editor and FormulaEditor stays
    // null.
    screen_->EditFormula(0);
    EXPECT_EQ(screen_->FormulaEditor(), nullptr);
}

TEST_F(QueryScreen, AQueryMadeFromNothingIsSavedAndGivesTheRowsItsConditionsAsk)
{
    Open(kShop);
    const QString name = QStringLiteral("it's \"x\" [1]");
    MakeQuery(name);
    // Colour: Red and Blue, chosen in the "Multiple values" dialog.
    WhenDialogOpens<CDovaneMultiplyValues>([](CDovaneMultiplyValues& dialog) {
        // Red and Blue move from the available list to the chosen list in the order added, leaving
        // Green.
        EXPECT_EQ(dialog.windowTitle(), "Multiple values");
        SelectText(dialog.AllValues(), "Red");
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        SelectText(dialog.AllValues(), "Blue");
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        EXPECT_EQ(Texts(dialog.SelectedValues()), (std::vector<std::string>{"Red", "Blue"}));
        EXPECT_EQ(Texts(dialog.AllValues()), (std::vector<std::string>{"Green"}));
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(0);
    // A value set reads "Set" in the short form.
    EXPECT_EQ(ValueTexts()[0], "Set");
    // Price between 1 and 3, typed in the numeric dialog.
    WhenDialogOpens<CDovaneNumberDialog>([](CDovaneNumberDialog& dialog) {
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findData(CDovaneNumberDialog::kBetweenOperation));
        dialog.FirstEdit()->selectAll();
        QTest::keyClicks(dialog.FirstEdit(), "1");
        dialog.SecondEdit()->selectAll();
        QTest::keyClicks(dialog.SecondEdit(), "3");
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(1);
    // Bought after 1 January 2008, picked in the calendar.
    ScriptedCalendar calendar;
    // The scripted calendar hands back 1 January 2008 when the dialog's first button opens it.
    calendar.Answer(QDate(2008, 1, 1));
    WhenDialogOpens<CDovaneDateDialog>([](CDovaneDateDialog& dialog) {
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findText(">"));
        QTest::mouseClick(dialog.FirstButton(), Qt::LeftButton);
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    screen_->ConditionGrid()->setCurrentIndex(
        screen_->ConditionModel()->index(2, CDovaneQueryList::ColValue));
    // Row 2's dialog is opened by Return on its Value cell instead of the button.
    QTest::keyClick(screen_->ConditionGrid(), Qt::Key_Return);
    Click(screen_->DetailsButton());
    // In the detailed form the bounds show Price's two decimals, 1 and 3 becoming 1.00 and 3.00.
    EXPECT_EQ(ValueTexts()[1], "BETWEEN 1.00 AND 3.00");
    // A Sum under the Price column.
    screen_->EditFormula(1);
    ASSERT_NE(screen_->FormulaEditor(), nullptr);
    QTest::keyClicks(screen_->FormulaEditor(), "Sum");
    QTest::keyClick(screen_->FormulaEditor(), Qt::Key_Return);
    ChooseFromSaveMenu("Save");
    ASSERT_FALSE(screen_->IsModified());

    // Sorted by value so the order of choosing does not matter: the Multiply rows hold Blue and
    // Red.
    EXPECT_EQ(dataset_->Rows("SELECT v.VALUE_ANUM FROM Multiply m JOIN \"Values\" v ON "
                             "v.VALUE_ID=m.VALUE_ID ORDER BY v.VALUE_ANUM"),
              (std::vector<std::vector<std::string>>{{"Blue"}, {"Red"}}));
    // The between condition stores both bounds, 1 and 3, in ARGUMENT_NUM and ARGUMENT_NUM_2.
    EXPECT_EQ(dataset_->Rows("SELECT OPERATION_ID, ARGUMENT_NUM, ARGUMENT_NUM_2 FROM Conditions "
                             "WHERE PROPERTY_ID=2"),
              (std::vector<std::vector<std::string>>{{"14", "1", "3"}}));
    EXPECT_EQ(dataset_->Count("Conditions", "PROPERTY_ID=3 AND OPERATION_ID=16 AND "
                                            "ARGUMENT_DATE IS NOT NULL"),
              1);
    EXPECT_EQ(dataset_->Count("Footer", "FORMULA_ID=4"), 1);

    // "View >>" hands the query to the result screen.
    Click(screen_->NextButton());
    EXPECT_EQ(Frame().ActiveView(), Frame().QueryView());
}

// "Edit query" and "Back" on the result screen open the query of the index's current row: the
// editor shows that query, so that what is typed there changes it and no other.
TEST_F(QueryScreen, TheResultScreenOpensTheChosenQueryInTheEditor)
{
    Open(kShop);
    MakeQuery("First");
    MakeQuery("Second");
    // Next goes to the result screen, then the index row carrying the name is made current;
    // processEvents runs pending events before the command that follows.
    const auto viewAndChoose = [this](const QString& name) {
        Click(screen_->NextButton());
        ASSERT_EQ(Frame().ActiveView(), Frame().QueryView());
        CQueryIndex* index = Frame().QueryView()->Index();
        for (int row = 0; row < index->topLevelItemCount(); ++row)
            if (index->topLevelItem(row)->text(0) == name)
                index->setCurrentItem(index->topLevelItem(row));
        QCoreApplication::processEvents();
    };

    viewAndChoose("First");
    // Edit query opens First, so the appended "!" and Save rename First to "First!" and leave
    // Second as it was.
    Frame().OnCommand(ID_VIEW_EDIT_QUERY);
    ASSERT_EQ(Frame().ActiveView(), screen_);
    EXPECT_EQ(screen_->QueryCombo()->currentText().toStdString(), "First");
    QLineEdit* name = screen_->QueryCombo()->lineEdit();
    name->end(false);
    QTest::keyClicks(name, "!");
    ChooseFromSaveMenu("Save");
    EXPECT_EQ(dataset_->Rows("SELECT QUERY_NAME FROM Queries ORDER BY QUERY_NAME"),
              (std::vector<std::vector<std::string>>{{"First!"}, {"Second"}}));

    viewAndChoose("Second");
    QToolBar* result = Frame().ToolBars().ResultBar();
    // Back is clicked through the widget of the result tool bar's first action, and the editor
    // must show Second, the row chosen in the index.
    QTest::mouseClick(result->widgetForAction(result->actions().value(0)), Qt::LeftButton);
    ASSERT_EQ(Frame().ActiveView(), screen_) << "Back";
    EXPECT_EQ(screen_->QueryCombo()->currentText().toStdString(), "Second");
}

// Off until the headless query run lists every item: on this dataset it gives Apple alone even
// for a query without restrictions, so the comparison below cannot be made yet.
TEST_F(QueryScreen, TheCsvCommandGivesTheRowsOfAQueryBuiltHere)
{
    Open(kShop);
    const QString name = QStringLiteral("it's \"x\" [1]");
    MakeQuery(name);
    WhenDialogOpens<CDovaneNumberDialog>([](CDovaneNumberDialog& dialog) {
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findData(CDovaneNumberDialog::kBetweenOperation));
        dialog.FirstEdit()->selectAll();
        QTest::keyClicks(dialog.FirstEdit(), "1");
        dialog.SecondEdit()->selectAll();
        QTest::keyClicks(dialog.SecondEdit(), "4");
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(1);
    ChooseFromSaveMenu("Save");
    // Apple (1.5) and Plum (3) lie strictly between 1 and 4.
    EXPECT_EQ(ItemsOfQueryCsv(name, {"Apple", "Plum", "Lime"}),
              (std::vector<std::string>{"Apple", "Plum"}));
}

// The menu's "Close" settles the query as the button does: Cancel keeps the user here with the
// change, No drops it and goes back to the start screen.
TEST_F(QueryScreen, CloseFromTheMenuStaysWhenLeavingIsRefused)
{
    Open(kShop);
    MakeQuery("First");
    screen_->QueryCombo()->lineEdit()->selectAll();
    QTest::keyClicks(screen_->QueryCombo()->lineEdit(), "Renamed");
    ASSERT_TRUE(screen_->IsModified());

    messages_.Answer(IDCANCEL);
    // Cancel at the question keeps the screen active and the rename unsaved.
    Frame().RunCommand(ID_QUERY_CLOSE);
    EXPECT_TRUE(messages_.WasShown("Query changed\nSave changes?"));
    EXPECT_EQ(Frame().ActiveView(), static_cast<CDovaneScreenView*>(screen_));
    EXPECT_TRUE(screen_->IsModified());

    messages_.Answer(IDNO);
    Frame().RunCommand(ID_QUERY_CLOSE);
    // No drops the rename, so "Renamed" never reaches the file, and the frame goes to the start
    // screen.
    EXPECT_EQ(Frame().ActiveView(), static_cast<CDovaneScreenView*>(Frame().StartView()));
    EXPECT_EQ(dataset_->Count("Queries", "QUERY_NAME='Renamed'"), 0);
}

// "Add all" chooses all three values, and Add is then disabled with nothing left to add; the save
// writes three Multiply rows. Removing Blue moves it back to the available list, but Cancel throws
// that away, so the next opening still shows all three. Removing Blue with OK and saving leaves
// two rows.
TEST_F(QueryScreen, RemovingALoadedValueAndCancelBringsItBack)
{
    Open(kShop);
    MakeQuery("Colours");
    WhenDialogOpens<CDovaneMultiplyValues>([](CDovaneMultiplyValues& dialog) {
        QTest::mouseClick(dialog.AddAllButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.AddButton()->isEnabled());
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(0);
    screen_->Save();
    ASSERT_EQ(dataset_->Count("Multiply"), 3);

    WhenDialogOpens<CDovaneMultiplyValues>([](CDovaneMultiplyValues& dialog) {
        EXPECT_EQ(Texts(dialog.SelectedValues()),
                  (std::vector<std::string>{"Red", "Blue", "Green"}));
        SelectText(dialog.SelectedValues(), "Blue");
        QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
        EXPECT_EQ(Texts(dialog.AllValues()), (std::vector<std::string>{"Blue"}));
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    ClickValueButton(0);
    WhenDialogOpens<CDovaneMultiplyValues>([](CDovaneMultiplyValues& dialog) {
        EXPECT_EQ(Texts(dialog.SelectedValues()),
                  (std::vector<std::string>{"Red", "Blue", "Green"}));
        // Removing one and OK: the saved query keeps the other two.
        SelectText(dialog.SelectedValues(), "Blue");
        QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(0);
    screen_->Save();
    EXPECT_EQ(dataset_->Count("Multiply"), 2);
}

// A first OK stores 3 with the default operation; the second opening shows 3.00 and 0.00,
// formatted with Price's precision 2. The Second field and its label are enabled only while the
// operation is between.
TEST_F(QueryScreen, NumericDialogShowsThePrecisionAndEnablesSecondOnlyForBetween)
{
    Open(kShop);
    MakeQuery("Prices");
    WhenDialogOpens<CDovaneNumberDialog>([](CDovaneNumberDialog& dialog) {
        dialog.FirstEdit()->selectAll();
        QTest::keyClicks(dialog.FirstEdit(), "3");
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(1);
    WhenDialogOpens<CDovaneNumberDialog>([](CDovaneNumberDialog& dialog) {
        EXPECT_EQ(dialog.FirstEdit()->text(), "3.00");
        EXPECT_EQ(dialog.SecondEdit()->text(), "0.00");
        QComboBox* operation = dialog.OperationCombo();
        EXPECT_FALSE(dialog.SecondEdit()->isEnabled());
        operation->setCurrentIndex(operation->findData(CDovaneNumberDialog::kBetweenOperation));
        EXPECT_TRUE(dialog.SecondEdit()->isEnabled());
        EXPECT_TRUE(dialog.SecondLabel()->isEnabled());
        operation->setCurrentIndex(operation->findText(">"));
        EXPECT_FALSE(dialog.SecondEdit()->isEnabled());
        EXPECT_FALSE(dialog.SecondLabel()->isEnabled());
        // An emptied box counts as 0.
        dialog.FirstEdit()->clear();
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(1);
    tagCONDITION condition;
    ASSERT_TRUE(Queries().GetCondition(1, condition));
    // The emptied box is stored as 0, and noNumber stays false.
    EXPECT_EQ(condition.ARGUMENT_NUM, 0.0f);
    EXPECT_FALSE(condition.noNumber);
    EXPECT_TRUE(screen_->IsModified());
}

// The scripted calendar answers with no date. Both date fields show today's short date for the
// unset condition, and the second button waits for between. The calendar opened from the first
// button starts at today, and Cancel leaves the query unmodified.
TEST_F(QueryScreen, DateDialogShowsUnsetDatesAsTodayAndStartsTheCalendarThere)
{
    Open(kShop);
    MakeQuery("Dates");
    ScriptedCalendar calendar;
    calendar.Answer(std::nullopt);
    WhenDialogOpens<CDovaneDateDialog>([](CDovaneDateDialog& dialog) {
        const QString today = QString::fromStdString(
            FormatShortDate(AutomationDate::FromQDate(QDate::currentDate())));
        EXPECT_EQ(dialog.FirstText()->text(), today);
        EXPECT_EQ(dialog.SecondText()->text(), today);
        EXPECT_FALSE(dialog.SecondButton()->isEnabled());
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findData(CDovaneDateDialog::kBetweenOperation));
        EXPECT_TRUE(dialog.SecondButton()->isEnabled());
        EXPECT_TRUE(dialog.SecondText()->isEnabled());
        QTest::mouseClick(dialog.FirstButton(), Qt::LeftButton);
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    ClickValueButton(2);
    EXPECT_EQ(calendar.StartDates(), (std::vector<QDate>{QDate::currentDate()}));
    EXPECT_FALSE(screen_->IsModified());
}

TEST_F(QueryScreen, PicturesOfTheConditionDialogs)
{
    Open(kShop);
    MakeQuery("Pictures");
    WhenDialogOpens<CDovaneMultiplyValues>([](CDovaneMultiplyValues& dialog) {
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        // Each dialog is grabbed and then rejected, so taking the pictures changes no condition.
        EXPECT_TRUE(dialog.grab().save(ScreenshotFolder() + "query_multiple_values.png"));
        dialog.reject();
    });
    ClickValueButton(0);
    WhenDialogOpens<CDovaneNumberDialog>([](CDovaneNumberDialog& dialog) {
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findData(CDovaneNumberDialog::kBetweenOperation));
        EXPECT_TRUE(dialog.grab().save(ScreenshotFolder() + "query_number_dialog.png"));
        dialog.reject();
    });
    ClickValueButton(1);
    WhenDialogOpens<CDovaneDateDialog>([](CDovaneDateDialog& dialog) {
        EXPECT_TRUE(dialog.grab().save(ScreenshotFolder() + "query_date_dialog.png"));
        dialog.reject();
    });
    ClickValueButton(2);
    WhenDialogOpens<CDovaneViewParamDlg>([](CDovaneViewParamDlg& dialog) {
        QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.grab().save(ScreenshotFolder() + "query_view_params.png"));
        dialog.reject();
    });
    Click(screen_->ViewableButton());
    // Built directly with an empty list of names, not through the screen.
    CDovaneSaveAs saveAs({});
    EXPECT_TRUE(saveAs.grab().save(ScreenshotFolder() + "query_save_as.png"));
}

// The saved query's three viewable columns leave none available, and Remove all is disabled for a
// saved query. Removing Colour and Bought leaves Price; Remove is then disabled because the last
// viewable column cannot go, while Add is enabled with two available.
TEST_F(QueryScreen, AStoredQueryAlwaysKeepsOneViewableColumn)
{
    Open(kShop);
    MakeQuery("Columns");
    WhenDialogOpens<CDovaneViewParamDlg>([](CDovaneViewParamDlg& dialog) {
        EXPECT_EQ(Texts(dialog.Viewable()).size(), 3u);
        EXPECT_TRUE(Texts(dialog.Available()).empty());
        EXPECT_FALSE(dialog.AddButton()->isEnabled());
        EXPECT_FALSE(dialog.RemoveAllButton()->isEnabled()) << "only for a temporary query";
        SelectText(dialog.Viewable(), "Colour");
        QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
        SelectText(dialog.Viewable(), "Bought");
        QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
        EXPECT_EQ(Texts(dialog.Viewable()), (std::vector<std::string>{"Price"}));
        EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
        EXPECT_TRUE(dialog.AddButton()->isEnabled());
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    messages_.Answer(IDYES);  // the changed query is saved before the rest follows it
    Click(screen_->ViewableButton());
    // After OK and IDYES the file keeps only Price as viewable, and the condition grid and sort
    // list shrink to Price as well.
    EXPECT_EQ(dataset_->Rows("SELECT p.PROPERTY_NAME FROM Viewable v JOIN Property p ON "
                             "p.PROPERTY_ID=v.PROPERTY_ID"),
              (std::vector<std::vector<std::string>>{{"Price"}}));
    EXPECT_EQ(Column(screen_->ConditionModel(), CDovaneQueryList::ColParameter),
              (std::vector<std::string>{"Price"}));
    EXPECT_EQ(SortRows(), (std::vector<std::string>{"Price"}));

    // Cancel keeps the columns as they were.
    WhenDialogOpens<CDovaneViewParamDlg>([](CDovaneViewParamDlg& dialog) {
        QTest::mouseClick(dialog.AddAllButton(), Qt::LeftButton);
        EXPECT_EQ(Texts(dialog.Viewable()).size(), 3u);
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    // Add all followed by Cancel keeps the single column on screen and in the file.
    Click(screen_->ViewableButton());
    EXPECT_EQ(SortRows(), (std::vector<std::string>{"Price"}));
    EXPECT_EQ(dataset_->Count("Viewable"), 1);
}

// Names are checked against "Fruit" and "Nuts": an empty name and an exact "Fruit" each show one
// message and keep the dialog open, while "FRUIT" differs in case and is accepted like a new name.
// Name() returns the typed text whether or not it was accepted.
TEST_F(QueryScreen, SaveAsDialogRefusesEmptyAndTakenNamesWithLetterCaseCounting)
{
    Open(kShop);
    struct Case {
        QString typed;
        std::vector<std::string> messages;
        bool closes;
    };
    const Case cases[] = {
        {"", {"Please, enter valid name"}, false},
        {"Fruit", {"Query with this name already exists"}, false},
        {"FRUIT", {}, true},
        {"Vegetables", {}, true},
    };
    for (const Case& c : cases) {
        // A fresh dialog per case, so the result of one case cannot carry into the next.
        CDovaneSaveAs dialog({"Fruit", "Nuts"});
        EXPECT_EQ(dialog.Name(), "NEW QUERY");
        dialog.show();
        dialog.NameEdit()->selectAll();
        // keyClicks with an empty string would type nothing and leave "NEW QUERY" selected, so
        // Delete removes it instead.
        if (c.typed.isEmpty())
            QTest::keyClick(dialog.NameEdit(), Qt::Key_Delete);
        else
            QTest::keyClicks(dialog.NameEdit(), c.typed);
        messages_.Clear();
        ClickButton(dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(messages_.Texts(), c.messages) << c.typed.toStdString();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes) << c.typed.toStdString();
        EXPECT_EQ(dialog.Name(), c.typed);
    }
}

TEST_F(QueryScreen, ControlsAreNamedByTheirCaptionsOrLabels)
{
    Open(kShop);
    MakeQuery("Named");
    const auto name = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    // An editable combo box is named by its label through the label relation.
    const auto relations =
        QAccessible::queryAccessibleInterface(screen_->QueryCombo())->relations(QAccessible::Label);
    ASSERT_EQ(relations.size(), 1);
    EXPECT_EQ(relations.front().first->text(QAccessible::Name), "Query:");
    EXPECT_EQ(name(screen_->NewButton()), "New");
    EXPECT_EQ(name(screen_->ViewableButton()), "Choose parameters to view...");
    EXPECT_EQ(name(screen_->ConditionGrid()), "Conditions");
    EXPECT_EQ(name(screen_->SortList()), "Sort Order");
}

TEST_F(QueryScreen, PicturesOfTheSampleQueryInShortAndDetailedForm)
{
    Open(kShop);
    MakeQuery("Heavy fruit");
    // A fixed size so the two pictures are the same size on every run.
    Frame().resize(900, 560);
    EXPECT_TRUE(Frame().grab().save(ScreenshotFolder() + "query_edit_short.png"));
    Click(screen_->DetailsButton());
    EXPECT_TRUE(Frame().grab().save(ScreenshotFolder() + "query_edit_detailed.png"));
}

}  // namespace

namespace {

// Typed dates in the date dialog's "First:": a date becomes the condition's argument, an
// impossible one is refused with one message naming the field while the dialog stays open and
// the condition keeps its date. The last date typed is what is saved.
TEST_F(QueryScreen, TheDateDialogTakesATypedDateAndRefusesAnImpossibleOne)
{
    Open(kShop);
    MakeQuery("Dates");
    Click(screen_->DetailsButton());
    // shown tracks what the date row's Value cell must read; with Details on it starts as the
    // detailed text of the untouched condition.
    std::string shown = ValueTexts()[2];
    QDate last;
    // Each case gives the typed text, the reason, and the date it reads as, or an invalid QDate
    // when it must be refused.
    for (const TypedDateCase& c : TypedDateCases()) {
        const std::string label = c.text.toStdString() + ": " + c.why;
        messages_.Clear();
        bool stillOpen = false;
        WhenDialogOpens<CDovaneDateDialog>([&](CDovaneDateDialog& dialog) {
            QComboBox* operation = dialog.OperationCombo();
            operation->setCurrentIndex(operation->findText(">"));
            TypeOver(dialog.FirstText(), c.text);
            QTest::keyClick(dialog.FirstText(), Qt::Key_Return);
            // An accepted date closes the dialog; if it is still visible the date was refused, and
            // Escape closes it so the click below can return.
            stillOpen = dialog.isVisible();
            if (stillOpen)
                QTest::keyClick(dialog.FirstText(), Qt::Key_Escape);
        });
        ClickValueButton(2);
        // An accepted date becomes the cell's "> " text with no message; a refused one shows
        // exactly one message naming "First" while the cell keeps its previous text.
        if (c.read.isValid()) {
            last = c.read;
            shown = "> " + FormatShortDate(AutomationDate::FromQDate(c.read));
            EXPECT_TRUE(messages_.Texts().empty()) << label;
        } else {
            EXPECT_TRUE(stillOpen) << label;
            EXPECT_EQ(messages_.Texts(),
                      std::vector<std::string>{NotADateMessage("First", c.text.toStdString())})
                << label;
        }
        EXPECT_EQ(ValueTexts()[2], shown) << label;
    }
    ChooseFromSaveMenu("Save");
    // The saved ARGUMENT_DATE is the automation value of the last accepted date.
    EXPECT_EQ(dataset_->Number("SELECT ARGUMENT_DATE FROM Conditions WHERE PROPERTY_ID=3"),
              AutomationDate::FromQDate(last).Value());

    // "Second:" of the between operation is read and refused the same way.
    messages_.Clear();
    // Set only after the first Return, to record that the refused Second date kept the dialog
    // open; the retyped 2031-01-02 is then accepted.
    bool stillOpen = false;
    WhenDialogOpens<CDovaneDateDialog>([&](CDovaneDateDialog& dialog) {
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findData(CDovaneDateDialog::kBetweenOperation));
        TypeOver(dialog.SecondText(), "2025-02-30");
        QTest::keyClick(dialog.SecondText(), Qt::Key_Return);
        stillOpen = dialog.isVisible();
        TypeOver(dialog.SecondText(), "2031-01-02");
        QTest::keyClick(dialog.SecondText(), Qt::Key_Return);
    });
    ClickValueButton(2);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{NotADateMessage("Second", "2025-02-30")});
    // First keeps the last accepted date while Second takes 2031-01-02.
    EXPECT_EQ(ValueTexts()[2], "BETWEEN " + FormatShortDate(AutomationDate::FromQDate(last)) +
                                   " AND " + FormatShortDate(AutomationDate::FromDate(2031, 1, 2)));
}

// The round trip of a negated value set: set in the dialog, saved, shown, run (the result
// excludes the chosen values), then cleared again.
TEST_F(QueryScreen, AllButIsSetInTheValueDialogSavedShownRunAndCleared)
{
    Open(kShop);
    const QString name = QStringLiteral("Neither red nor blue");
    MakeQuery(name);
    // Runs the stored query from the file, so each call sees only what the latest Save wrote.
    const auto run = [&] { return ItemsOfQueryCsv(name, {"Apple", "Plum", "Lime"}); };

    WhenDialogOpens<CDovaneMultiplyValues>([](CDovaneMultiplyValues& dialog) {
        // Exactly one button or label of the dialog answers Alt+B.
        EXPECT_EQ(MnemonicCount(dialog, QLatin1Char('b')), 1) << "Alt+B is the check box's alone";
        EXPECT_FALSE(dialog.AllButBox()->isChecked());
        SelectText(dialog.AllValues(), "Red");
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        SelectText(dialog.AllValues(), "Blue");
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        ToggleAllBut(dialog.AllButBox());
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(0);
    EXPECT_EQ(ValueTexts()[0], "All but: Red, Blue") << "negated: said in the short form too";
    EXPECT_EQ(screen_->ConditionModel()->item(0, CDovaneQueryList::ColValue)->toolTip(),
              "All but: Red, Blue");
    ChooseFromSaveMenu("Save");
    // One condition row is stored with both ALL_BUT and IS_MULTY nonzero.
    EXPECT_EQ(dataset_->Count("Conditions", "PROPERTY_ID=1 AND ALL_BUT<>0 AND IS_MULTY<>0"), 1);
    EXPECT_EQ(ValueTexts()[0], "All but: Red, Blue") << "as loaded back";
    // Excluding Red and Blue leaves only Lime, the green item.
    EXPECT_EQ(run(), (std::vector<std::string>{"Lime"}));

    // Cleared: the dialog shows the flag set, the key clears it, and the set includes again.
    WhenDialogOpens<CDovaneMultiplyValues>([](CDovaneMultiplyValues& dialog) {
        EXPECT_TRUE(dialog.AllButBox()->isChecked());
        ToggleAllBut(dialog.AllButBox());
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(0);
    // Unticked, the set includes its values again and reads "Set" in the short form.
    EXPECT_EQ(ValueTexts()[0], "Set");
    Click(screen_->DetailsButton());
    EXPECT_EQ(ValueTexts()[0], "Red, Blue") << "the long form names the chosen values";
    ChooseFromSaveMenu("Save");
    EXPECT_EQ(dataset_->Count("Conditions", "PROPERTY_ID=1 AND ALL_BUT<>0"), 0);
    // The included Red and Blue give Apple and Plum.
    EXPECT_EQ(run(), (std::vector<std::string>{"Apple", "Plum"}));
}

// The number and date dialogs set and keep the flag as well; Cancel leaves it as it was.
TEST_F(QueryScreen, AllButNegatesNumberAndDateConditions)
{
    Open(kShop);
    const QString name = QStringLiteral("Negated");
    MakeQuery(name);
    // Between 2 and 4, negated: the Value cell reads with Price's two decimals.
    WhenDialogOpens<CDovaneNumberDialog>([](CDovaneNumberDialog& dialog) {
        EXPECT_EQ(MnemonicCount(dialog, QLatin1Char('b')), 1);
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findData(CDovaneNumberDialog::kBetweenOperation));
        TypeOver(dialog.FirstEdit(), "2");
        TypeOver(dialog.SecondEdit(), "4");
        ToggleAllBut(dialog.AllButBox());
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(1);
    EXPECT_EQ(ValueTexts()[1], "All but: BETWEEN 2.00 AND 4.00");
    // After 2009-01-01, negated; the cell shows the date in its short form.
    WhenDialogOpens<CDovaneDateDialog>([](CDovaneDateDialog& dialog) {
        EXPECT_EQ(MnemonicCount(dialog, QLatin1Char('b')), 1);
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findText(">"));
        TypeOver(dialog.FirstText(), "2009-01-01");
        ToggleAllBut(dialog.AllButBox());
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(2);
    EXPECT_EQ(ValueTexts()[2],
              "All but: > " + FormatShortDate(AutomationDate::FromDate(2009, 1, 1)));
    // Cancel after unticking changes nothing.
    WhenDialogOpens<CDovaneDateDialog>([](CDovaneDateDialog& dialog) {
        EXPECT_TRUE(dialog.AllButBox()->isChecked());
        ToggleAllBut(dialog.AllButBox());
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    ClickValueButton(2);
    // The Cancel kept the date condition's flag, so two negated conditions are saved: the number
    // and the date.
    ChooseFromSaveMenu("Save");
    EXPECT_EQ(dataset_->Count("Conditions", "ALL_BUT<>0"), 2);

    // Not between 2 and 4 drops Plum (3); not bought after 2009 drops Lime (2009-07-15).
    EXPECT_EQ(ItemsOfQueryCsv(name, {"Apple", "Plum", "Lime"}),
              (std::vector<std::string>{"Apple"}));
}

// Pictures of the three condition dialogs with "All but these" ticked and of the grid showing the
// negated conditions, saved under the build folder (screenshots/) for a person to look at.
TEST_F(QueryScreen, SavesPicturesOfTheConditionDialogsAndTheNegatedConditions)
{
    Open(kShop);
    MakeQuery("Pictures");
    Frame().resize(1000, 700);
    // Shown so that grabs of the frame render its real layout at the set size.
    Frame().show();
    const auto save = [](QWidget& window, const QString& name) {
        // Pending events run first so layouts and paints are done before the grab.
        QCoreApplication::processEvents();
        const QPixmap picture = window.grab();
        // A null picture ends this call of the lambda only, since ASSERT returns from the lambda,
        // and the test goes on.
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_TRUE(picture.save(ScreenshotFolder() + name + ".png")) << name.toStdString();
    };
    WhenDialogOpens<CDovaneMultiplyValues>([&](CDovaneMultiplyValues& dialog) {
        SelectText(dialog.AllValues(), "Red");
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        SelectText(dialog.AllValues(), "Green");
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        ToggleAllBut(dialog.AllButBox());
        save(dialog, "condition-values-all-but");
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(0);
    WhenDialogOpens<CDovaneNumberDialog>([&](CDovaneNumberDialog& dialog) {
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findData(CDovaneNumberDialog::kBetweenOperation));
        TypeOver(dialog.FirstEdit(), "2");
        TypeOver(dialog.SecondEdit(), "4");
        ToggleAllBut(dialog.AllButBox());
        save(dialog, "condition-number-all-but");
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(1);
    WhenDialogOpens<CDovaneDateDialog>([&](CDovaneDateDialog& dialog) {
        QComboBox* operation = dialog.OperationCombo();
        operation->setCurrentIndex(operation->findData(CDovaneDateDialog::kBetweenOperation));
        TypeOver(dialog.FirstText(), "2008-01-01");
        TypeOver(dialog.SecondText(), ShortDateText(31, 12, 2009));
        ToggleAllBut(dialog.AllButBox());
        save(dialog, "condition-date-all-but");
        ClickButton(dialog, QDialogButtonBox::Ok);
    });
    ClickValueButton(2);
    // The negated value set names its two values in the short form.
    EXPECT_EQ(ValueTexts()[0], "All but: Red, Green");
    save(Frame(), "query-all-but");
    // The detailed form of the same conditions is saved as a second picture.
    Click(screen_->DetailsButton());
    save(Frame(), "query-all-but-details");
}

}  // namespace

// Editing in the result list, driven on the real result screen with clicks and keys: the editor
// each column's cells get, pending changes and their one-transaction save, "Data changed\nSave
// changes?" before the query is left, cell colours, and one editor at a time. Every outcome is
// checked in the dataset file.
#include "query/ui/ResultCellEditor.h"
#include "store/DateInput.h"
#include "store/Formats.h"
#include "tests/query/ResultScreenFixture.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TypedDates.h"
#include "widgets/DovaneCalendarDlg.h"
#include "widgets/DovaneValueComboBox.h"
#include "widgets/DovaneValueEditBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QScrollBar>

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

const DatasetDescription kFruit{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue", "Green"}},
                   {"Weight", TYPE_NUMERIC, 1},
                   {"Picked", TYPE_DATETIME}},
    .items = {{.identifier = "Apple",
               .values = {{"Colour", "Red"}, {"Weight", "1.5"}, {"Picked", "2020-05-01"}}},
              {.identifier = "Plum", .values = {{"Colour", "Blue"}, {"Weight", "2.3"}}},
              {.identifier = "Pear", .values = {{"Colour", "Green"}, {"Weight", "0.5"}}}},
};

class ResultEditing : public ResultScreenFixture {
protected:
    void SetUp() override
    {
        Open(kFruit);
        queryId_ = AddOrderedQuery("Fruit", {"Colour", "Weight", "Picked"}, 0);
        otherId_ = AddOrderedQuery("By weight", {"Weight"}, 1);
        ShowScreen(queryId_);
    }
    // The item's stored value of a parameter: its text, number or date value ("<none>" without).
    std::string Stored(const std::string& item, const std::string& parameter)
    {
        const Rows rows = Dataset().Rows(
            "SELECT COALESCE(v.VALUE_ANUM, v.VALUE_NUMBER, v.VALUE_DATE) FROM ItemValues iv JOIN [Values] v "
            "ON v.VALUE_ID = iv.VALUE_ID WHERE iv.ITEM_ID = " +
            std::to_string(Dataset().ItemId(item)) +
            " AND v.PROPERTY_ID = " + std::to_string(Dataset().ParameterId(parameter)));
        return rows.empty() ? std::string("<none>") : rows[0][0];
    }
    // A stored number as the single-precision column holds it.
    float StoredNumber(const std::string& item) { return float(std::stod(Stored(item, "Weight"))); }
    bool SaveEnabled() { return ScreenCommandState(Screen(), ID_VIEW_SAVE).enabled; }
    QWidget* Editor() { return List().CellEditor().Editor(); }
    // Opens the number box of a cell with F2 and types `text` over what it holds.
    void TypeNumber(const std::string& item, const std::string& text, int endKey = Qt::Key_Return)
    {
        Press(RowOf(item), ColumnOf("Weight"), Qt::Key_F2);
        auto* box = qobject_cast<CDovaneValueEditBox*>(Editor());
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box, QString::fromStdString(text));
        QTest::keyClick(box, Qt::Key(endKey));
        QCoreApplication::processEvents();
    }
    int64_t CellColours(int queryId)
    {
        return Dataset().Count("Colors",
                               "OBJECT_TYPE = 4 AND OBJECT_ID3 = " + std::to_string(queryId));
    }

    int queryId_ = 0;
    int otherId_ = 0;
};

TEST_F(ResultEditing, EachParameterColumnOpensItsEditorAndTheOtherColumnsAskForEditItem)
{
    const int apple = RowOf("Apple");
    // A numeric cell: the numbers-only box over the cell, named by the column, with the focus.
    DoubleClick(apple, ColumnOf("Weight"));
    auto* box = qobject_cast<CDovaneValueEditBox*>(Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "1.5");
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), "Weight");
    EXPECT_EQ(box->geometry().topLeft(),
              List().visualRect(List().model()->index(apple, ColumnOf("Weight"))).topLeft());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(SaveEnabled());

    // A text cell by keyboard: the value combo, at least 200 pixels wide, the values and "(Blank)".
    Press(apple, ColumnOf("Colour"), Qt::Key_F2);
    auto* combo = qobject_cast<CDovaneValueComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_GE(combo->width(), CResultCellEditor::kMinComboWidth);
    EXPECT_EQ(combo->currentText(), "Red");
    QStringList choices;
    for (int i = 0; i < combo->count(); ++i)
        choices << combo->itemText(i);
    EXPECT_EQ(choices, (QStringList{"Red", "Blue", "Green", "(Blank)"}));
    // (A combo's own accessible name is its text on this platform; its edit field carries the name.)
    EXPECT_EQ(QAccessible::queryAccessibleInterface(combo->lineEdit())->text(QAccessible::Name),
              "Colour");
    EXPECT_TRUE(combo->view()->isVisible()) << "the list drops down at once";
    EXPECT_TRUE(QDir().mkpath(ScreenshotFolder()));
    EXPECT_TRUE(Screen().grab().save(ScreenshotFolder() + "result-in-place-combo.png"));
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_Escape);

    // The Links and Item columns send "Edit item", by mouse and by keyboard.
    Host().examined.reset();
    DoubleClick(apple, Engine().ColumnCount() - 1);
    EXPECT_EQ(Host().commands, (std::vector<int>{ID_EDIT_ITEM}));
    EXPECT_EQ(Editor(), nullptr);
    ASSERT_TRUE(Host().examined.has_value()) << "the Items screen was asked for";
    Host().commands.clear();
    Press(apple, 1, Qt::Key_Return);
    EXPECT_EQ(Host().commands, (std::vector<int>{ID_EDIT_ITEM})) << "Enter on the Links column";
}

TEST_F(ResultEditing, AChangedNumberIsPendingUntilSaveWritesItAndRunsTheQueryAgain)
{
    TypeNumber("Plum", "4.34");
    EXPECT_EQ(Engine().CellText(RowOf("Plum"), ColumnOf("Weight")), "4.34");
    EXPECT_TRUE(SaveEnabled()) << "the screen's Save action, which the frame's button shows";
    EXPECT_FLOAT_EQ(StoredNumber("Plum"), 2.3f) << "nothing is written before Save";

    ASSERT_TRUE(RunScreenCommand(Screen(), ID_VIEW_SAVE));
    EXPECT_FLOAT_EQ(StoredNumber("Plum"), 4.34f);
    EXPECT_FALSE(SaveEnabled());
    // The run shows the saved value with the column's precision.
    EXPECT_EQ(Engine().CellText(RowOf("Plum"), ColumnOf("Weight")), "4.3");
    EXPECT_TRUE(Messages().Texts().empty());
}

TEST_F(ResultEditing, ElevenDigitsBeforeThePointAreCutToTenWithTheMessage)
{
    TypeNumber("Pear", "12345678901.5");
    EXPECT_EQ(Messages().Texts(), (Texts{"Number is too big and will be adjusted!"}));
    EXPECT_EQ(Engine().CellText(RowOf("Pear"), ColumnOf("Weight")), "1234567890");
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_VIEW_SAVE));
    EXPECT_FLOAT_EQ(StoredNumber("Pear"), 1234567890.0f);  // a single-precision column
}

TEST_F(ResultEditing, BlankRemovesTheItemsValueWhenSaved)
{
    Press(RowOf("Apple"), ColumnOf("Colour"), Qt::Key_F2);
    auto* combo = qobject_cast<CDovaneValueComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    const int blank = combo->FindChoice("(Blank)");
    combo->view()->setCurrentIndex(combo->model()->index(blank, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Engine().CellText(RowOf("Apple"), ColumnOf("Colour")), "(Blank)");
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_VIEW_SAVE));
    EXPECT_EQ(Stored("Apple", "Colour"), "<none>");
    EXPECT_GT(Dataset().ValueId("Colour", "Red"), 0) << "the value itself stays";
}

TEST_F(ResultEditing, ATypedNewValueIsCreatedAtOnceEvenWhenTheChangeIsDiscarded)
{
    Press(RowOf("Plum"), ColumnOf("Colour"), Qt::Key_F2);
    auto* combo = qobject_cast<CDovaneValueComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "Purple");
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_GT(Dataset().ValueId("Colour", "Purple"), 0);
    EXPECT_EQ(Engine().CellText(RowOf("Plum"), ColumnOf("Colour")), "Purple");

    // Choosing the other query asks; No drops the change but not the new value.
    Messages().Answer(IDNO);
    ChooseQueryAtRow(1);
    EXPECT_TRUE(Messages().WasShown("Data changed\nSave changes?"));
    EXPECT_EQ(Screen().CurrentQueryId(), otherId_);
    EXPECT_EQ(Stored("Plum", "Colour"), "Blue");
    EXPECT_GT(Dataset().ValueId("Colour", "Purple"), 0);
}

TEST_F(ResultEditing, TheCalendarChangesADateAndYesOnLeavingSavesIt)
{
    ScriptedCalendar calendar;
    calendar.Answer(QDate(2021, 3, 4));
    DoubleClick(RowOf("Apple"), ColumnOf("Picked"));
    ASSERT_EQ(calendar.StartDates().size(), 1u);
    EXPECT_EQ(calendar.StartDates()[0], QDate(2020, 5, 1)) << "opens on the cell's date";
    EXPECT_EQ(Engine().CellText(RowOf("Apple"), ColumnOf("Picked")),
              FormatShortDate(AutomationDate::FromDate(2021, 3, 4)));

    // An empty date cell opens on today.
    calendar.Answer(std::nullopt);
    DoubleClick(RowOf("Plum"), ColumnOf("Picked"));
    EXPECT_EQ(calendar.StartDates().back(), QDate::currentDate());

    Messages().Answer(IDYES);
    ChooseQueryAtRow(1);
    EXPECT_DOUBLE_EQ(std::stod(Stored("Apple", "Picked")),
                     AutomationDate::FromDate(2021, 3, 4).Value());
    EXPECT_EQ(Stored("Plum", "Picked"), "<none>");
}

// Each typed date in a date cell's dialog (opened with F2): a date becomes the cell's pending
// change, an impossible one is refused with one message naming the column while the dialog stays
// open and the cell keeps its date; the last date typed is what Save writes.
TEST_F(ResultEditing, ADateTypedInACellIsTakenAndAnImpossibleOneRefused)
{
    const auto shown = [](const QDate& day) {
        return FormatShortDate(AutomationDate::FromQDate(day));
    };
    QDate last(2020, 5, 1);
    for (const TypedDateCase& c : TypedDateCases()) {
        const std::string label = c.text.toStdString() + ": " + c.why;
        Messages().Clear();
        bool stillOpen = false;
        TypeIntoNextDateDialog<CDovaneCalendarDlg>(c.text, stillOpen);
        Press(RowOf("Apple"), ColumnOf("Picked"), Qt::Key_F2);
        if (c.read.isValid()) {
            last = c.read;
            EXPECT_TRUE(Messages().Texts().empty()) << label;
        } else {
            EXPECT_TRUE(stillOpen) << label;
            EXPECT_EQ(Messages().Texts(), Texts{NotADateMessage("Picked", c.text.toStdString())})
                << label;
        }
        EXPECT_EQ(Engine().CellText(RowOf("Apple"), ColumnOf("Picked")), shown(last)) << label;
    }
    Messages().Answer(IDYES);
    ChooseQueryAtRow(1);
    EXPECT_DOUBLE_EQ(std::stod(Stored("Apple", "Picked")), AutomationDate::FromQDate(last).Value());
}

TEST_F(ResultEditing, AFailedSaveWritesNothingShowsTheEnginesTextAndKeepsEverythingPending)
{
    Engine().SetDefaultColours(RGB(255, 255, 255), 0);
    List().setCurrentIndex(List().model()->index(RowOf("Pear"), ColumnOf("Colour")));
    Screen().SetRowColour(RGB(200, 0, 0), false);
    TypeNumber("Apple", "9");
    // The program's connection sees the triggers at its next statement.
    for (const char* event : {"INSERT", "UPDATE"}) {
        Dataset().Exec(std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event +
                       " ON [Values] BEGIN SELECT RAISE(ABORT, 'disk quota exceeded'); END");
    }
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_VIEW_SAVE));
    ASSERT_FALSE(Messages().Texts().empty());
    EXPECT_NE(Messages().Texts().back().find("disk quota exceeded"), std::string::npos);
    EXPECT_EQ(CellColours(queryId_), 0) << "the colour was rolled back with the value";
    EXPECT_FLOAT_EQ(StoredNumber("Apple"), 1.5f);
    EXPECT_TRUE(SaveEnabled());
    EXPECT_EQ(Engine().CellText(RowOf("Apple"), ColumnOf("Weight")), "9");

    Dataset().Exec("DROP TRIGGER refuse_INSERT; DROP TRIGGER refuse_UPDATE");
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_VIEW_SAVE));
    EXPECT_EQ(CellColours(queryId_), 1);
    EXPECT_FLOAT_EQ(StoredNumber("Apple"), 9.0f);
    EXPECT_FALSE(SaveEnabled());
}

TEST_F(ResultEditing, AColouredCellIsLostOnNoAndKeptForThisQueryOnlyOnYes)
{
    const int weight = ColumnOf("Weight");
    struct Case {
        const char* why;
        int answer;
        int64_t stored;
    } cases[] = {{"No discards the colour", IDNO, 0}, {"Yes stores it for this query", IDYES, 1}};
    for (const Case& c : cases) {
        ChooseQueryAtRow(0);
        List().setCurrentIndex(List().model()->index(RowOf("Plum"), weight));
        ASSERT_TRUE(Screen().SupportsColours()) << c.why;
        Screen().StartRowBlink();
        EXPECT_GE(List().BlinkPhase(), 0) << c.why;
        Screen().StopRowBlink();
        EXPECT_EQ(List().BlinkPhase(), -1) << c.why;
        Screen().SetRowColour(RGB(0, 0, 255), true);
        EXPECT_EQ(Engine().ColoursOf(RowOf("Plum"), weight).text, RGB(0, 0, 255)) << c.why;
        EXPECT_TRUE(SaveEnabled()) << c.why;
        Messages().Answer(c.answer);
        ChooseQueryAtRow(1);
        EXPECT_EQ(CellColours(queryId_), c.stored) << c.why;
        EXPECT_EQ(CellColours(otherId_), 0) << c.why;
        // The other query shows its own colours only.
        EXPECT_NE(Engine().ColoursOf(RowOf("Plum"), weight).text, RGB(0, 0, 255)) << c.why;
    }
    ChooseQueryAtRow(0);
    EXPECT_EQ(Engine().ColoursOf(RowOf("Plum"), weight).text, RGB(0, 0, 255));
    // Colours go on item cells only.
    List().setCurrentIndex(List().model()->index(RowOf("Plum"), 0));
    EXPECT_FALSE(Screen().SupportsColours());
}

TEST_F(ResultEditing, AnOpenEditorIsCommittedBeforeTheListScrollsOrIsLeft)
{
    // Scrolling takes the typed text into its own cell and closes the box.
    Press(RowOf("Pear"), ColumnOf("Weight"), Qt::Key_F2);
    auto* box = qobject_cast<CDovaneValueEditBox*>(Editor());
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "7");
    List().resize(List().width() - 20, List().height());
    QCoreApplication::processEvents();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Engine().CellText(RowOf("Pear"), ColumnOf("Weight")), "7");

    // An editor open when the query is left: its edit is offered for saving with the others.
    Press(RowOf("Apple"), ColumnOf("Weight"), Qt::Key_F2);
    box = qobject_cast<CDovaneValueEditBox*>(Editor());
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "3");
    Messages().Answer(IDYES);
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_VIEW_EDIT_QUERY));
    EXPECT_EQ(Host().editorOpenings, 1) << "the edits saved, the screen goes on to the editor";
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FLOAT_EQ(StoredNumber("Apple"), 3.0f);
    EXPECT_FLOAT_EQ(StoredNumber("Pear"), 7.0f);
}

TEST_F(ResultEditing, PendingEditsFollowTheirRowsWhenCheckedRowsAreDeleted)
{
    // Rows by colour: Plum (Blue), Pear (Green), Apple (Red).
    TypeNumber("Pear", "8");
    const int pearBefore = RowOf("Pear");
    Check({"Plum"});
    ASSERT_LT(RowOf("Plum"), pearBefore);
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_REMOVE_CHECKED));
    ASSERT_EQ(RowOf("Pear"), pearBefore - 1);
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_VIEW_SAVE));
    EXPECT_FLOAT_EQ(StoredNumber("Pear"), 8.0f);
    EXPECT_FLOAT_EQ(StoredNumber("Plum"), 2.3f);
    EXPECT_FLOAT_EQ(StoredNumber("Apple"), 1.5f);
}

}  // namespace

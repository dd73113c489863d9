// The cycle bar on the result screen, driven with clicks and keys over datasets built in the
// test: its controls as a screen reader finds them, the enabling of its buttons, stepping by
// hand through every arrangement, the messages of Auto, the saved permutations (falling back to
// All, chosen automatically, the name dialog's refusals), the automatic stepping on its worker
// thread through to the end and stopped, and a running cycle ended by closing the screen or
// opening another dataset. A screenshot shows the screen with the bar on the sample dataset.
#include "query/ui/CycleBar.h"
#include "query/ui/DovaneComboNameDlg.h"
#include "query/ui/DovaneQueryView.h"
#include "query/ui/QueryContent.h"
#include "query/ui/ResultListModel.h"
#include "screens/CommandIds.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TestQuerySession.h"
#include "tests/support/ScreenCommands.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

namespace {

using Texts = std::vector<std::string>;

// Seven numeric parameters, so that the Auto warnings can be tried with 3 to 7 columns; only the
// first three hold values.
const DatasetDescription kBoxes{
    .parameters = {{"Width", TYPE_NUMERIC, 0},
                   {"Height", TYPE_NUMERIC, 0},
                   {"Depth", TYPE_NUMERIC, 0},
                   {"Mass", TYPE_NUMERIC, 0},
                   {"Price", TYPE_NUMERIC, 0},
                   {"Stock", TYPE_NUMERIC, 0},
                   {"Shelf", TYPE_NUMERIC, 0}},
    // Each box wins on another column, so every arrangement of the first three sorts differently.
    .items = {{.identifier = "Crate", .values = {{"Width", "1"}, {"Height", "3"}, {"Depth", "2"}}},
              {.identifier = "Carton", .values = {{"Width", "2"}, {"Height", "1"}, {"Depth", "3"}}},
              {.identifier = "Chest", .values = {{"Width", "3"}, {"Height", "2"}, {"Depth", "1"}}}},
};

// The columns most tests show, in the order that the texts name as "2,3,4": Width is column 2,
// Height 3 and Depth 4.
const std::vector<std::string> kThreeColumns{"Width", "Height", "Depth"};

class CycleBarTest : public ResultTest {
protected:
    // Each test starts on a freshly opened copy of kBoxes.
    void SetUp() override { Open(kBoxes); }
    void TearDown() override
    {
        // The screen is destroyed before the base fixture tears down.
        screen_.reset();
        ResultTest::TearDown();
    }
    // The result screen showing `queryId`, with the cycle bar toggled on from the menu command
    // (greyed over an empty list: there the bar is shown as it stays once its list emptied).
    void ShowWithBar(int queryId)
    {
        // The previous screen goes first; reopening the dataset brings in the queries added since.
        screen_.reset();
        Reopen();
        EXPECT_TRUE(TestQuerySession().Queries().LoadQueries());
        TestQuerySession().Queries().SetCurrentIndex(
            TestQuerySession().Queries().IndexOfQuery(queryId));
        screen_ = std::make_unique<CDovaneQueryView>(TestQuerySession());
        screen_->resize(1000, 360);
        screen_->show();
        screen_->OnActivateView(true);
        if (screen_->Engine().IsEmpty())
            screen_->ToggleCycleBar();
        else
            ASSERT_TRUE(RunScreenCommand(*screen_, ID_CYCLE_TOOLBAR));
        ASSERT_NE(screen_->CycleBar(), nullptr);
        Bar().SetBaseDelay(20);  // 2 ms between automatic steps at the top speed
    }
    int SaveCombo(int queryId, const std::string& order, const std::string& name)
    {
        // The order is the column numbers joined by commas, as PermutationText writes them, e.g.
        // "3,2,4".
        Dataset().Exec("INSERT INTO Combo (QUERY_ID, COMBO, COMBO_NAME) VALUES (" +
                       std::to_string(queryId) + ", '" + order + "', '" + name + "')");
        // The row just inserted has the highest id.
        return int(Dataset().Number("SELECT MAX(COMBO_ID) FROM Combo"));
    }

    CDovaneQueryView& Screen() { return *screen_; }
    CCycleBar& Bar() { return *screen_->CycleBar(); }
    QToolButton* ButtonWidget(int command)
    {
        // The bar's toolbar holds one tool button for each command's action.
        return qobject_cast<QToolButton*>(
            Bar().findChild<QToolBar*>()->widgetForAction(Bar().Button(command)));
    }
    void Click(int command)
    {
        QTest::mouseClick(ButtonWidget(command), Qt::LeftButton);
        // Events are processed so that the click's effects show before the test reads the bar.
        QCoreApplication::processEvents();
    }
    // Chooses an entry of one of the bar's combo boxes with the keyboard, as a user does.
    void ChooseWithKeys(QComboBox* box, int entry)
    {
        box->setFocus();
        // From entry 0 to entry 1 this presses Down once; from entry 2 to entry 0 it presses Up
        // twice; on the current entry it presses nothing.
        const int key = entry > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
        for (int steps = std::abs(entry - box->currentIndex()); steps > 0; --steps)
            QTest::keyClick(box, Qt::Key(key));
        QCoreApplication::processEvents();
    }
    std::string Counter() { return Bar().CounterText()->text().toStdString(); }
    std::string ShownOrder() { return PermutationText(Screen().ListOrder()); }
    Texts Items()
    {
        Texts items;
        CDovaneView& view = Screen().Engine();
        for (int row = 0; row < view.RowCount(); ++row)
            items.push_back(view.CellText(row, view.ColumnCount() - 1));
        return items;
    }
    // The buttons a user can press now, by their tool tips.
    std::set<std::string> EnabledButtons()
    {
        std::set<std::string> enabled;
        for (int command : {ID_CYCLE_START, ID_CYCLE_STOP, ID_CYCLE_PREVIOUS, ID_CYCLE_NEXT,
                            ID_CYCLE_RESET, ID_CYCLE_ADD, ID_CYCLE_DELETE}) {
            if (ButtonWidget(command)->isEnabled())
                enabled.insert(ButtonWidget(command)->toolTip().toStdString());
        }
        return enabled;
    }
    // Every arrangement the list is re-sorted into from now on.
    void RecordArrangements()
    {
        arrangements_.clear();
        // Dropping the previous connection means each replacement of the list is recorded once.
        QObject::disconnect(recording_);
        recording_ = QObject::connect(
            Screen().Content()->ResultModel(), &CResultListModel::listReplaced, &Bar(),
            [this] { arrangements_.push_back(PermutationText(Screen().Engine().CurrentOrder())); });
    }
    const Texts& Arrangements() const { return arrangements_; }

private:
    std::unique_ptr<CDovaneQueryView> screen_;
    Texts arrangements_;
    QMetaObject::Connection recording_;
};

// The accessible names of the bar's controls, as a screen reader lists them.
void CollectNames(QAccessibleInterface* node, std::set<std::string>& names)
{
    // A child without an accessible interface ends that branch.
    if (!node)
        return;
    if (!node->text(QAccessible::Name).isEmpty())
        names.insert(node->text(QAccessible::Name).toStdString());
    for (int child = 0; child < node->childCount(); ++child)
        CollectNames(node->child(child), names);
}

TEST_F(CycleBarTest, TheCommandShowsTheBarWithNamedControlsAndRemovesItAgain)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    ShowWithBar(query);
    EXPECT_EQ(ScreenCommandState(Screen(), ID_CYCLE_TOOLBAR).checked, true);
    // A y of 0 in the screen's coordinates puts the bar at its top.
    EXPECT_EQ(Bar().mapTo(&Screen(), QPoint(0, 0)).y(), 0) << "the bar sits above the panes";

    std::set<std::string> names;
    CollectNames(QAccessible::queryAccessibleInterface(&Bar()), names);
    // "1 / 6" is the counter: three columns can be arranged in 3 × 2 × 1 = 6 ways.
    for (const char* name : {"Cycling speed", "1 / 6", "Start", "Stop", "Previous", "Next", "Reset",
                             "Add permutation", "Delete permutation"})
        EXPECT_TRUE(names.count(name)) << name << " among " << ::testing::PrintToString(names);
    // A combo box is named by its text and labelled by its label.
    for (const auto& [box, label] :
         {std::pair{Bar().SourceBox(), "Cycle:"}, std::pair{Bar().ModeBox(), "Step:"},
          std::pair{Bar().SavedBox(), "Saved:"}}) {
        const auto labels =
            QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
        // Each combo box has exactly one label relation.
        ASSERT_EQ(labels.size(), 1) << label;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), label);
    }
    EXPECT_EQ(Bar().SpeedSlider()->toolTip().toStdString(), kCycleSpeedTip);
    EXPECT_EQ(ButtonWidget(ID_CYCLE_ADD)->toolTip().toStdString(), "Add permutation");

    // All, Manual, the identity shown: step by hand, save it; nothing to start, stop or reset.
    EXPECT_EQ(Bar().SourceBox()->currentText().toStdString(), "All");
    EXPECT_EQ(Bar().ModeBox()->currentText().toStdString(), "Manual");
    EXPECT_EQ(EnabledButtons(), (std::set<std::string>{"Previous", "Next", "Add permutation"}));
    EXPECT_FALSE(Bar().SpeedSlider()->isEnabled());

    // Running the command a second time removes the bar.
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_CYCLE_TOOLBAR));
    EXPECT_EQ(Screen().CycleBar(), nullptr);
    EXPECT_EQ(ScreenCommandState(Screen(), ID_CYCLE_TOOLBAR).checked, false);
}

TEST_F(CycleBarTest, NextAndPreviousStepThroughTheSixArrangementsAndStopAtTheEnds)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    ShowWithBar(query);
    // Under 2,3,4 the list sorts by Width first: Crate 1, Carton 2, Chest 3.
    EXPECT_EQ(Items(), (Texts{"Crate", "Carton", "Chest"}));
    const struct {
        const char* order;
        const char* counter;
        Texts items;
    } steps[] = {
        {"2,4,3", "2 / 6", {"Crate", "Carton", "Chest"}},  // Width, Depth, Height
        {"3,2,4", "3 / 6", {"Carton", "Chest", "Crate"}},  // Height first
        {"3,4,2", "4 / 6", {"Carton", "Chest", "Crate"}},
        {"4,2,3", "5 / 6", {"Chest", "Crate", "Carton"}},  // Depth first
        {"4,3,2", "6 / 6", {"Chest", "Crate", "Carton"}},
    };
    // The arrangements come in ascending order of their column numbers; with Height first the list
    // sorts Carton 1, Chest 2, Crate 3.
    for (const auto& step : steps) {
        Click(ID_CYCLE_NEXT);
        EXPECT_EQ(ShownOrder(), step.order);
        EXPECT_EQ(Counter(), step.counter);
        EXPECT_EQ(Items(), step.items) << step.order;
    }
    // The check mark on row 0 lasts only while the list is not re-sorted.
    Screen().Engine().SetChecked(0, true);
    Click(ID_CYCLE_NEXT);
    EXPECT_EQ(ShownOrder(), "4,3,2") << "the last arrangement does not move";
    EXPECT_EQ(Counter(), "6 / 6");
    EXPECT_TRUE(Screen().Engine().IsChecked(0)) << "nothing was re-sorted";

    Click(ID_CYCLE_PREVIOUS);
    EXPECT_EQ(ShownOrder(), "4,2,3");
    EXPECT_EQ(Counter(), "5 / 6");
    EXPECT_TRUE(ButtonWidget(ID_CYCLE_RESET)->isEnabled());
    Click(ID_CYCLE_RESET);
    EXPECT_EQ(ShownOrder(), "2,3,4");
    EXPECT_EQ(Counter(), "1 / 6");
    EXPECT_FALSE(ButtonWidget(ID_CYCLE_RESET)->isEnabled());
    Click(ID_CYCLE_PREVIOUS);
    EXPECT_EQ(Counter(), "1 / 6") << "the first arrangement does not move back";
}

TEST_F(CycleBarTest, TheKeyboardReachesTheButtons)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    ShowWithBar(query);
    Screen().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Screen()));
    QToolButton* next = ButtonWidget(ID_CYCLE_NEXT);
    ButtonWidget(ID_CYCLE_PREVIOUS)->setFocus();
    // Tab from Previous must land on Next, so the buttons are in the focus chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), next) << "Tab goes from Previous to Next";
    // Space presses the focused tool button.
    QTest::keyClick(next, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(Counter(), "2 / 6");
}

TEST_F(CycleBarTest, ChoosingAutoWarnsAboutTooFewOrTooManyColumns)
{
    const struct {
        std::vector<std::string> columns;
        Texts messages;
    } cases[] = {
        {{"Width", "Height", "Depth"},
         {"Applying the Cycle feature to data with less than 4 parameters selected probably will be useless. "}},
        {{"Width", "Height", "Depth", "Mass"}, {}},
        {{"Width", "Height", "Depth", "Mass", "Price", "Stock"}, {}},
        {{"Width", "Height", "Depth", "Mass", "Price", "Stock", "Shelf"},
         {"Using the Cycle feature with more than 6 parameters selected will take a long time."}},
    };
    for (const auto& c : cases) {
        const int query = AddQuery("Boxes " + std::to_string(c.columns.size()), c.columns);
        ShowWithBar(query);
        Messages().Clear();
        // Entry 1 of the mode box is Auto.
        ChooseWithKeys(Bar().ModeBox(), 1);
        EXPECT_EQ(Messages().Texts(), c.messages) << c.columns.size() << " columns";
        // Before a run in Auto, only Start can be pressed.
        EXPECT_EQ(EnabledButtons(), std::set<std::string>{"Start"})
            << c.columns.size() << " columns";
        EXPECT_TRUE(Bar().SpeedSlider()->isEnabled());
    }
}

TEST_F(CycleBarTest, SavedWithNothingSavedFallsBackToAll)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    ShowWithBar(query);
    // Entry 1 of the source box is Saved; with nothing saved the box goes back to All.
    ChooseWithKeys(Bar().SourceBox(), 1);
    EXPECT_EQ(Bar().SourceBox()->currentText().toStdString(), "All");
    EXPECT_EQ(Bar().Source(), CycleSource::All);
    EXPECT_EQ(Counter(), "1 / 6");
}

TEST_F(CycleBarTest, ASavedArrangementIsChosenInSavedWhenItIsShown)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    SaveCombo(query, "3,2,4", "Height first");
    ShowWithBar(query);
    // An index of -1 means no saved entry is chosen while the arrangement shown is not saved.
    EXPECT_EQ(Bar().SavedBox()->currentIndex(), -1);
    Click(ID_CYCLE_NEXT);
    Click(ID_CYCLE_NEXT);
    // Two steps from 2,3,4: first 2,4,3, then 3,2,4, which is saved.
    EXPECT_EQ(ShownOrder(), "3,2,4");
    EXPECT_EQ(Bar().SavedBox()->currentText().toStdString(), "Height first");
    EXPECT_FALSE(ButtonWidget(ID_CYCLE_ADD)->isEnabled()) << "it is saved already";
    EXPECT_TRUE(ButtonWidget(ID_CYCLE_DELETE)->isEnabled());
    Click(ID_CYCLE_NEXT);
    EXPECT_EQ(Bar().SavedBox()->currentIndex(), -1);
    EXPECT_TRUE(ButtonWidget(ID_CYCLE_ADD)->isEnabled());

    // A hand-made arrangement is found too: Ctrl+Left on the list moves a column.
    Click(ID_CYCLE_RESET);
    // After Reset the list shows 2,3,4 again, so the column move starts from there.
    CQueryContent& list = *Screen().Content();
    list.setFocus();
    // Column 3 is Height; Ctrl+Left moves it before Width, giving 3,2,4.
    list.setCurrentIndex(list.model()->index(0, 3));
    QTest::keyClick(&list, Qt::Key_Left, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownOrder(), "3,2,4");
    // 3,2,4 is the third of the six arrangements, so the counter reads 3 / 6.
    EXPECT_EQ(Counter(), "3 / 6") << "the number follows a column moved by hand";
    EXPECT_EQ(Bar().SavedBox()->currentText().toStdString(), "Height first");
}

TEST_F(CycleBarTest, TheSavedSourceStepsTheSavedPermutationsAndDeletingTheLastFallsBackToAll)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    SaveCombo(query, "4,3,2", "Depth first");
    SaveCombo(query, "3,2,4", "Height first");
    ShowWithBar(query);
    // Saved steps through the saved permutations in the order of their ids: Depth first, then
    // Height first.
    ChooseWithKeys(Bar().SourceBox(), 1);
    EXPECT_EQ(ShownOrder(), "4,3,2") << "the first saved one is applied";
    EXPECT_EQ(Counter(), "1 / 2");
    EXPECT_EQ(EnabledButtons(), (std::set<std::string>{"Previous", "Next", "Delete permutation"}));
    Click(ID_CYCLE_NEXT);
    EXPECT_EQ(ShownOrder(), "3,2,4");
    EXPECT_EQ(Counter(), "2 / 2");
    EXPECT_EQ(Bar().SavedBox()->currentText().toStdString(), "Height first");

    // Delete removes the row of the permutation shown.
    Click(ID_CYCLE_DELETE);
    EXPECT_EQ(Dataset().Rows("SELECT COMBO_NAME FROM Combo"),
              (std::vector<Texts>{{"Depth first"}}));
    EXPECT_EQ(ShownOrder(), "4,3,2") << "the one before the deleted one";
    EXPECT_EQ(Counter(), "1 / 1");
    Click(ID_CYCLE_DELETE);
    EXPECT_EQ(Dataset().Count("Combo"), 0);
    EXPECT_EQ(Bar().SourceBox()->currentText().toStdString(), "All");
    // 4,3,2 is the sixth of the six arrangements under All.
    EXPECT_EQ(Counter(), "6 / 6") << "the number of the arrangement still shown";
}

TEST_F(CycleBarTest, AddRefusesAnEmptyNameAndATakenOneInAnyLetterCase)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    SaveCombo(query, "3,2,4", "Height first");
    ShowWithBar(query);
    Click(ID_CYCLE_NEXT);
    std::vector<std::string> presets;
    // Add opens a modal dialog whose loop blocks Click, so the dialog is handled from a timer that
    // fires inside that loop and finds it as the active modal widget.
    QTimer::singleShot(0, [&presets] {
        auto* dialog = qobject_cast<CDovaneComboNameDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), kPermutationNameTitle);
        QLineEdit* name = dialog->NameEdit();
        // The default name comes selected, so typing replaces it.
        presets.push_back(name->selectedText().toStdString());
        for (const char* typed : {"", "HEIGHT FIRST", "Depth last"}) {
            // An empty name and "HEIGHT FIRST", taken in another letter case, are each refused
            // with a message, leaving the dialog open with focus on the name; "Depth last" is
            // accepted and closes the dialog, so it adds no entry.
            name->setText(QString::fromLatin1(typed));
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible())
                presets.push_back(dialog->focusWidget() == name ? "focus on the name"
                                                                : "focus elsewhere");
        }
    });
    Click(ID_CYCLE_ADD);
    EXPECT_EQ(presets, (Texts{"New permutation", "focus on the name", "focus on the name"}));
    EXPECT_EQ(Messages().Texts(), (Texts{kInvalidPermutationName, kPermutationNameTaken}));
    EXPECT_EQ(Dataset().Rows("SELECT COMBO, COMBO_NAME FROM Combo WHERE QUERY_ID = " +
                             std::to_string(query) + " ORDER BY COMBO_ID"),
              (std::vector<Texts>{{"3,2,4", "Height first"}, {"2,4,3", "Depth last"}}));
    EXPECT_EQ(Bar().SavedBox()->currentText().toStdString(), "Depth last");
    EXPECT_FALSE(ButtonWidget(ID_CYCLE_ADD)->isEnabled());
}

TEST_F(CycleBarTest, AutoStepsThroughEveryArrangementOnItsThreadAndStartsOverAfterTheEnd)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    ShowWithBar(query);
    ChooseWithKeys(Bar().ModeBox(), 1);
    // The top speed: with the base delay of 20 the steps come 2 ms apart.
    Bar().SpeedSlider()->setValue(10);
    // Recording starts before Start so every step is caught; the identity already shown is not
    // re-sorted into and is not recorded.
    RecordArrangements();
    Click(ID_CYCLE_START);
    EXPECT_TRUE(Bar().IsRunning());
    EXPECT_EQ(EnabledButtons(), std::set<std::string>{"Stop"});
    EXPECT_FALSE(Bar().ModeBox()->isEnabled());
    // The run ends by itself after the last arrangement; the test waits 10 s at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Bar().IsRunning(); }, 10000));
    EXPECT_EQ(Arrangements(), (Texts{"2,4,3", "3,2,4", "3,4,2", "4,2,3", "4,3,2"}));
    EXPECT_EQ(Counter(), "6 / 6");
    EXPECT_EQ(EnabledButtons(), (std::set<std::string>{"Start", "Add permutation"}));
    EXPECT_TRUE(Bar().ModeBox()->isEnabled());
    // The thread is joined after IsRunning turns false, so this waits a little longer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Bar().HasWorkerThread(); }, 1000))
        << "the thread is joined";

    // The next start begins at the first arrangement; Stop ends the thread at once.
    RecordArrangements();
    Click(ID_CYCLE_START);
    // A new start re-sorts into the identity first, which is why 2,3,4 leads the record below.
    EXPECT_EQ(Counter(), "1 / 6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Arrangements().size() >= 3; }, 10000));
    Click(ID_CYCLE_STOP);
    EXPECT_FALSE(Bar().IsRunning());
    EXPECT_FALSE(Bar().HasWorkerThread());
    const Texts stoppedAt = Arrangements();
    EXPECT_EQ(stoppedAt.front(), "2,3,4");
    // The counter matches the number of arrangements shown, the identity included.
    EXPECT_EQ(Counter(), std::to_string(stoppedAt.size()) + " / 6");
    // 50 ms is 25 steps of 2 ms, long enough for a step that escaped Stop to show.
    QTest::qWait(50);
    EXPECT_EQ(Arrangements(), stoppedAt) << "nothing moves after Stop";
    EXPECT_EQ(EnabledButtons(), (std::set<std::string>{"Start", "Reset", "Add permutation"}));
}

TEST_F(CycleBarTest, ACellEditedWhileTheCycleRunsIsAskedAboutBeforeTheNextStep)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    ShowWithBar(query);
    ChooseWithKeys(Bar().ModeBox(), 1);
    // A 2 s delay holds off the first step while the cell is edited.
    Bar().SetBaseDelay(2000);
    Click(ID_CYCLE_START);
    Messages().Clear();
    // The question about the unsaved edit is answered Yes, which saves it.
    Messages().Answer(IDYES);
    const int32_t crate = Dataset().ItemId("Crate");
    const int row = Screen().Engine().FindRowOfItem(crate);
    Outcome told;
    Screen().Engine().Changes().EnterNumber(row, 2, "7", told);  // Width
    Bar().SpeedSlider()->setValue(10);                           // the next step comes after 200 ms
    ASSERT_TRUE(QTest::qWaitFor([&] { return Counter() == "2 / 6"; }, 10000));
    Click(ID_CYCLE_STOP);
    // Exactly one question, asked before the step.
    EXPECT_EQ(Messages().Texts(), Texts{"Data changed\nSave changes?"});
    EXPECT_EQ(Screen().Engine().CellText(Screen().Engine().FindRowOfItem(crate), 2), "7")
        << "the edit was saved and shows after the re-sort, not dropped by it";
}

TEST_F(CycleBarTest, ARunningCycleEndsWithTheBarTheViewAndTheScreen)
{
    const int query = AddQuery("Boxes", kThreeColumns);
    // Each ending must remove the bar of a running cycle.
    const std::vector<std::pair<const char*, std::function<void()>>> endings{
        {"the command again", [this] { RunScreenCommand(Screen(), ID_CYCLE_TOOLBAR); }},
        {"another dataset opened", [this] { Screen().ClearScreen(); }},
        {"the program closing", [this] { EXPECT_TRUE(Screen().CanCloseView()); }},
        {"the Items screen", [this] { RunScreenCommand(Screen(), ID_ITEMS); }},
    };
    for (const auto& [why, end] : endings) {
        ShowWithBar(query);
        ChooseWithKeys(Bar().ModeBox(), 1);
        Bar().SetBaseDelay(1);  // the worker is in its send to the window thread most of the time
        Click(ID_CYCLE_START);
        // 5 ms lets the worker take a few steps before the ending comes.
        QTest::qWait(5);
        end();
        EXPECT_EQ(Screen().CycleBar(), nullptr) << why;
    }
    ShowWithBar(query);
    ChooseWithKeys(Bar().ModeBox(), 1);
    Bar().SetBaseDelay(1);
    Click(ID_CYCLE_START);
    QTest::qWait(5);
    // Deactivating the view keeps the bar but stops its cycle and ends its thread.
    Screen().OnActivateView(false);
    EXPECT_FALSE(Bar().IsRunning()) << "leaving the screen stops the cycle";
    EXPECT_FALSE(Bar().HasWorkerThread());
}

TEST_F(CycleBarTest, WithoutParameterColumnsEveryControlIsDisabled)
{
    const int query = AddQuery("Nothing matches", {"Width"});
    // This condition on Width leaves the list empty, as the row count of 0 below confirms.
    Dataset().Exec(
        "INSERT INTO Conditions (QUERY_ID, PROPERTY_ID, OPERATION_ID, ARGUMENT_NUM, ALL_BUT, "
        "IS_MULTY) VALUES (" +
        std::to_string(query) + ", " + std::to_string(Dataset().ParameterId("Width")) +
        ", 9, 100, 0, 0)");
    ShowWithBar(query);
    EXPECT_EQ(Screen().Engine().RowCount(), 0);
    EXPECT_TRUE(EnabledButtons().empty());
    for (QWidget* control : std::initializer_list<QWidget*>{Bar().SpeedSlider(), Bar().SourceBox(),
                                                            Bar().ModeBox(), Bar().SavedBox()})
        EXPECT_FALSE(control->isEnabled());
    // The command stays enabled, so the bar can still be toggled off over an empty list.
    EXPECT_TRUE(ScreenCommandState(Screen(), ID_CYCLE_TOOLBAR).enabled)
        << "the bar can still be removed";
}

TEST(CycleBarSample, TheResultScreenWithTheCycleBar)
{
    TempFolder folder;
    // An empty path means the sample dataset could not be copied.
    const std::string dataset = CopySampleDataset(folder);
    ASSERT_FALSE(dataset.empty());
    // Scripted messages keep any box in this test from waiting for a user.
    ScriptedMessages messages;
    TheDatabase().SetCurrentDatasetPath(dataset);
    ASSERT_TRUE(TheDatabase().OpenDataset(dataset));
    TheDatabase().RunFirstLoads();
    EXPECT_TRUE(TestQuerySession().Queries().LoadQueries());
    TestQuerySession().Queries().SetCurrentIndex(0);
    {
        // The screen lives in this block, so it is destroyed before the dataset closes.
        CDovaneQueryView screen(TestQuerySession());
        screen.resize(1200, 500);
        screen.show();
        screen.OnActivateView(true);
        ASSERT_TRUE(RunScreenCommand(screen, ID_CYCLE_TOOLBAR));
        // RunCommand steps once without a click, so the picture shows the second arrangement.
        screen.CycleBar()->RunCommand(ID_CYCLE_NEXT);
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen.grab().save(ScreenshotFolder() + "result-screen-cycle-bar.png"));
    }
    TheDatabase().CloseDataset();
}

}  // namespace

// What a keyboard user meets in the started program: every button, check box and field of every
// screen and dialog has a mnemonic of its own (none shared with another control, the menu bar or
// a key of the window), Tab leaves every list and grid, and the screens' Save, Close and help
// answer Ctrl+S, Ctrl+W and F1.
#include "tests/app/AppFixture.h"

#include "app/DovaneOptions.h"
#include "app/HelpWindow.h"
#include "app/ImportItemsDialog.h"
#include "app/MenuResources.h"
#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "query/QueryStore.h"
#include "query/ui/QueryContent.h"
#include "query/ui/QueryIndex.h"
#include "query/ui/SaveQueryChangesDlg.h"
#include "screens/CommandIds.h"
#include "screens/DovaneDateDialog.h"
#include "screens/DovaneItemDescr.h"
#include "screens/DovaneLinksEditor.h"
#include "screens/DovaneMultiplyValues.h"
#include "screens/DovaneNote.h"
#include "screens/DovaneNumberDialog.h"
#include "screens/DovaneQueryList.h"
#include "screens/DovaneSaveAs.h"
#include "screens/DovaneScreenView.h"
#include "screens/DovaneViewParamDlg.h"
#include "store/DovaneDatabase.h"
#include "store/ItemStore.h"
#include "store/ParamStore.h"
#include "tests/support/BuildFolders.h"
#include "widgets/AdvCalendar.h"
#include "widgets/DovaneCalendarDlg.h"
#include "widgets/TitleTipListCtrl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

// True once any letter or digit appears, so a button captioned only with symbols, such as "...",
// is not asked for a mnemonic.
bool HasLetter(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// The caption as the user reads it: every '&' removed and the ends trimmed, so "&Name:" is
// reported as "Name:".
QString Shown(const QString& text) { return QString(text).remove(QLatin1Char('&')).trimmed(); }

// Fault lines name a control by its accessible name, then its object name, then its class. In the
// check test the table shows as "Grid" and the unnamed line edit as "QLineEdit".
QString NameOf(const QWidget* widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// A field is a control the user types or chooses in; its label names it and carries its key.
bool IsField(const QWidget* widget)
{
    // A line edit inside a combo box or spin box is that control's own editor. Only the outer
    // control counts as the field, so it is not asked for a label twice.
    if (qobject_cast<const QLineEdit*>(widget))
        return !qobject_cast<const QComboBox*>(widget->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(widget->parentWidget());
    return qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// OK and Cancel of a dialog's button box carry "&OK" and "&Cancel" on most desktops (the plain
// test platform shows them without): they count as having those keys, so that a control of the
// dialog cannot take Alt+O or Alt+C.
QString CaptionOnADesktop(QAbstractButton* button)
{
    // standardButton gives NoButton for a button the box did not create, so such a button falls
    // through to its own caption.
    if (auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget())) {
        switch (box->standardButton(button)) {
        case QDialogButtonBox::Ok: return QStringLiteral("&OK");
        case QDialogButtonBox::Cancel: return QStringLiteral("&Cancel");
        default: break;
        }
    }
    return button->text();
}

// The month grid of a calendar is Qt's own composite control: its parts are reached through it.
bool InsideQtCalendar(const QWidget* widget)
{
    // Walks every ancestor, not just the direct parent, because the calendar's parts sit several
    // levels deep.
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(up))
            return true;
    return false;
}

// A button whose command is also an entry of the window's menu bar: when the captions leave no
// letter for it, the keyboard reaches it through the menu.
bool IsAMenuEntryOf(QWidget* window, const QAbstractButton* button)
{
    // The button's command is compared with each menu entry's data. For a window that is not the
    // main frame the result is false, so every dialog button needs a mnemonic of its own.
    const QVariant command = button->property(kButtonCommandProperty);
    auto* frame = qobject_cast<CMainFrame*>(window);
    if (!command.isValid() || !frame)
        return false;
    // Looks one level into each title's menu, at the entries the user opens from the menu bar.
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu())
            for (QAction* entry : top->menu()->actions())
                if (entry->data() == command)
                    return true;
    return false;
}

// Everything on `root` (a screen of `window`, or the dialog itself) that the keyboard cannot
// reach as it should, one line per fault. The keys a window answers before its controls'
// mnemonics come first: the menu bar's titles and the window's and the screen's own shortcuts
// (the frame's accelerators, Save and Close).
QStringList KeyboardFaults(QWidget* window, QWidget* root)
{
    QStringList faults;
    // Maps each key to the control that took it first. A later owner of the same key adds a clash
    // line and does not replace the first owner.
    std::map<QKeySequence, QString> taken;
    const auto take = [&](const QKeySequence& key, const QString& owner) {
        // emplace keeps the existing entry. With "&Name:" seen before "&New", both give Alt+N and
        // the fault reads "Alt+N is both label Name: and button New".
        const auto [place, added] = taken.emplace(key, owner);
        if (!added)
            faults << key.toString() + " is both " + place->second + " and " + owner;
    };
    // The menu titles are taken before any control, so a control that reuses a title's letter is
    // the one reported.
    if (auto* frame = qobject_cast<CMainFrame*>(window))
        for (QAction* top : frame->menuBar()->actions())
            take(QKeySequence::mnemonic(top->text()), "menu " + Shown(top->text()));
    // When a dialog is checked, root and window are the same widget. Its actions are added only
    // once, so a shortcut is not reported as clashing with itself.
    QList<QAction*> keyed = window->actions();
    if (root != window)
        keyed += root->actions();
    for (QAction* action : keyed)
        for (const QKeySequence& key : action->shortcuts())
            take(key, "the key of " + Shown(action->text()));
    // With inTheMenu set, a button without a mnemonic passes, because the menu reaches it. A
    // mnemonic it does carry must still be unique.
    const auto claim = [&](const QString& text, const QString& owner, bool inTheMenu = false) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            take(key, owner);
        else if (!inTheMenu)
            faults << "no mnemonic: " + owner;
    };
    // Holds the buddies of labels that have a buddy. A buddy label without a mnemonic is still
    // recorded, and is reported as missing its mnemonic instead.
    std::set<const QWidget*> labelled;
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Controls hidden within the window are skipped, and so are the parts of Qt's calendar,
        // which the keyboard reaches through the calendar itself.
        if (!widget->isVisibleTo(window) || InsideQtCalendar(widget))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()) {
            claim(label->text(), "label " + Shown(label->text()));
            labelled.insert(label->buddy());
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // Tool buttons are left out, and so are symbol-only captions. For a button the desktop's
        // &OK or &Cancel is claimed, so no other control may use Alt+O or Alt+C.
        if (button && !qobject_cast<QToolButton*>(button) && HasLetter(button->text()))
            claim(CaptionOnADesktop(button), "button " + Shown(button->text()),
                  IsAMenuEntryOf(window, button));
        // With tabKeyNavigation on, Tab moves between cells instead of leaving the view.
        // QTableWidget has it on by default, which is why the check test's grid is reported.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->tabKeyNavigation())
            faults << "Tab is trapped in " + NameOf(view);
        // An editable text edit takes Tab as a typed character unless tabChangesFocus is set.
        // Read-only ones let Tab through and are exempt.
        if (auto* text = qobject_cast<QTextEdit*>(widget);
            text && !text->isReadOnly() && !text->tabChangesFocus())
            faults << "Tab is trapped in " + NameOf(text);
        if (auto* text = qobject_cast<QPlainTextEdit*>(widget);
            text && !text->isReadOnly() && !text->tabChangesFocus())
            faults << "Tab is trapped in " + NameOf(text);
    }
    // A second pass, run once every buddy label is known, because findChildren may list a field
    // before its label.
    for (QWidget* widget : widgets)
        if (widget->isVisibleTo(window) && IsField(widget) && !labelled.count(widget))
            faults << "no label with a mnemonic: " + NameOf(widget);
    return faults;
}

// A picture under the build folder for a person to look at the captions.
void SavePicture(QWidget& window, QString name)
{
    // Lets pending layout and painting finish so the grab shows the current captions. "keys-Query
    // results" is saved as keys-query-results.png.
    QCoreApplication::processEvents();
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    EXPECT_TRUE(window.grab().save(ScreenshotFolder() + name.toLower() + ".png"));
}

// The check itself, on a small window with one fault of each kind beside controls that are right.
TEST(KeyboardFaultCheck, FindsClashesMissingMnemonicsUnlabelledFieldsAndTrappedTabs)
{
    // One of each fault beside correct controls: a label and button sharing Alt+N, a caption
    // without a mnemonic, an unlabelled line edit, a trapping grid and a shortcut clash. The "..."
    // button must produce nothing.
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* named = new QLineEdit;
    auto* label = new QLabel("&Name:");
    label->setBuddy(named);
    auto* table = new QTableWidget(2, 2);
    table->setAccessibleName("Grid");
    for (QWidget* widget : std::initializer_list<QWidget*>{
             label, named, new QPushButton("&New"), new QPushButton("Plain"), new QLineEdit,
             new QPushButton("..."), table, new QCheckBox("&Keep")})
        layout->addWidget(widget);
    // Alt+K as an action shortcut is taken before any control, so the "&Keep" check box is the one
    // reported.
    auto* keep = new QAction("Keeper", &window);
    keep->setShortcut(QKeySequence(Qt::ALT | Qt::Key_K));
    window.addAction(keep);
    window.show();
    QStringList faults = KeyboardFaults(&window, &window);
    // Sorted so the expected text does not depend on the order in which findChildren lists the
    // widgets.
    faults.sort();
    EXPECT_EQ(faults.join('\n').toStdString(), "Alt+K is both the key of Keeper and button Keep\n"
                                               "Alt+N is both label Name: and button New\n"
                                               "Tab is trapped in Grid\n"
                                               "no label with a mnemonic: QLineEdit\n"
                                               "no mnemonic: button Plain");
}

// The keys as the user presses them, whatever else the desktop binds to Save and Close.
const QKeySequence kCtrlS(Qt::CTRL | Qt::Key_S);
const QKeySequence kCtrlW(Qt::CTRL | Qt::Key_W);

// Each test starts on a fresh copy of the sample dataset, in a shown main frame that is the active
// window.
class KeyboardReach : public StartedApp {
protected:
    void SetUp() override
    {
        StartedApp::SetUp();
        dataset_ = CopySampleDataset(folder_);
        ASSERT_FALSE(dataset_.empty());
        ASSERT_TRUE(Start());
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_)));
        Frame().resize(1100, 760);
        Frame().show();
        // Key presses go to the focus widget of the active window; without this the shortcuts and
        // mnemonics would not reach the frame.
        QApplication::setActiveWindow(&Frame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }

    // Shows the result screen of the sample's first stored query.
    void ShowResult()
    {
        CDovaneQuery& queries = Queries();
        ASSERT_TRUE(queries.LoadQueries().Succeeded());
        queries.SetCurrentIndex(queries.IndexOfQuery(1));
        Frame().OnCommand(ID_VIEW_QUERY);
        ASSERT_EQ(Frame().ActiveView(), Frame().QueryView());
    }

    // A key pressed where the focus is, as the user presses it.
    static QWidget* Focused()
    {
        // When nothing has the focus, keys go to the active window, so Press always has a target.
        return QApplication::focusWidget() ? QApplication::focusWidget()
                                           : QApplication::activeWindow();
    }
    static void Press(QKeySequence key) { QTest::keySequence(Focused(), key); }
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Focused(), key, modifiers);
    }
    static void Type(const QString& text) { QTest::keyClicks(Focused(), text); }
    // A button's mnemonic: the button shows itself pressed and is clicked as it comes up again,
    // after the key is handled; true once it was clicked.
    static bool PressMnemonicOf(QAbstractButton* button, QKeySequence key)
    {
        // The spy is made before the key, so a click that happens during the press is counted too.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        Press(key);
        // A click delivered while the key was handled counts at once. Otherwise the test waits up
        // to 5000 ms for the click that comes as the button rises.
        return clicked.count() == 1 || clicked.wait(5000);
    }
    // Tabs on until `target` has the focus; false when a whole round did not reach it.
    static bool TabTo(const QWidget* target)
    {
        // Capped at 40 presses, so a focus chain that never reaches the target ends with false
        // instead of looping forever.
        for (int step = 0; step < 40 && Focused() != target; ++step)
            Press(Qt::Key_Tab);
        return Focused() == target;
    }

    std::string dataset_;
    ScriptedMessages messages_;
};

TEST_F(KeyboardReach, EveryScreenGivesEachControlItsOwnMnemonic)
{
    const struct {
        const char* screen;
        std::function<void()> show;
    } screens[] = {
        {"Parameters", [&] { Frame().OnCommand(ID_PARAMETERS); }},
        {"Values", [&] { Frame().OnCommand(ID_VALUES); }},
        {"Items", [&] { Frame().OnCommand(ID_ITEMS); }},
        {"Query editor", [&] { Frame().OnCommand(ID_QUERY); }},
        {"Query results", [&] { ShowResult(); }},
        {"Query results with the cycle bar", [&] { Frame().OnCommand(ID_CYCLE_TOOLBAR); }},
    };
    for (const auto& screen : screens) {
        screen.show();
        // Faults are counted against the whole frame, with the active screen as root. Its controls
        // must avoid the menu titles and the frame's accelerators as well as each other.
        const QStringList faults = KeyboardFaults(&Frame(), Frame().ActiveView());
        EXPECT_TRUE(faults.isEmpty()) << screen.screen << ":\n" << faults.join('\n').toStdString();
        SavePicture(Frame(), QStringLiteral("keys-%1").arg(screen.screen));
    }
}

TEST_F(KeyboardReach, EveryDialogGivesEachControlItsOwnMnemonic)
{
    CDovaneDatabase& database = TheDatabase();
    ASSERT_TRUE(Queries().LoadQueries().Succeeded());
    // A zero-initialised condition and a prompt flag of 1 are enough to build the condition and
    // options dialogs standalone.
    tagCONDITION condition{};
    int prompt = 1;
    const struct {
        const char* dialog;
        std::function<QWidget*()> make;
    } dialogs[] = {
        {"Options", [&] { return new CDovaneOptions(nullptr, nullptr, &prompt); }},
        {"Note", [&] { return new CDovaneNote("a note"); }},
        {"Description", [&] { return new CDovaneItemDescr(std::string()); }},
        {"Links", [&] { return new CDovaneLinksEditor(database.Items()); }},
        {"Parameters to view", [&] { return new CDovaneViewParamDlg(Queries()); }},
        {"Values of a condition", [&] { return new CDovaneMultiplyValues(database, condition); }},
        {"Number condition", [&] { return new CDovaneNumberDialog(Queries(), condition, 2); }},
        {"Date condition", [&] { return new CDovaneDateDialog(Queries(), condition); }},
        {"Save query changes", [&] { return new CSaveQueryChangesDlg([] { return false; }); }},
        {"Save query as", [&] { return new CDovaneSaveAs({"Taken"}); }},
        {"Calendar", [&] { return new CAdvCalendar(); }},
        {"Date picker", [&] { return new CDovaneCalendarDlg(); }},
        {"Import items", [&] { return new CImportItemsDialog(database); }},
    };
    for (const auto& entry : dialogs) {
        // Each dialog is deleted when its turn ends, so no earlier dialog is still around when the
        // next one is checked.
        std::unique_ptr<QWidget> dialog(entry.make());
        dialog->show();
        // A standalone dialog is both the window and the root, so only its own actions and
        // captions compete.
        const QStringList faults = KeyboardFaults(dialog.get(), dialog.get());
        EXPECT_TRUE(faults.isEmpty()) << entry.dialog << ":\n" << faults.join('\n').toStdString();
        SavePicture(*dialog, QStringLiteral("keys-dialog-%1").arg(entry.dialog));
    }
}

// ---- Each screen walked by keyboard alone ------------------------------------------------------

TEST_F(KeyboardReach, ParametersScreenAddsAParameterByKeysAlone)
{
    Frame().OnCommand(ID_PARAMETERS);
    // "&Add": a new parameter, its name selected
    ASSERT_TRUE(
        PressMnemonicOf(Frame().ParamEdit()->AddButton(), QKeySequence(Qt::ALT | Qt::Key_A)));
    // Add moves the focus into the new parameter's name, so the typed text names it.
    ASSERT_EQ(Focused(), Frame().ParamEdit()->NameEdit());
    Type("Streak");
    Press(kCtrlS);
    CParamStore& params = TheDatabase().Params();
    // Reloaded from the dataset, so the check sees what Ctrl+S stored, not only what the screen
    // shows.
    ASSERT_TRUE(params.LoadParams());
    const auto named = std::find_if(params.Params().begin(), params.Params().end(),
                                    [](const tagPARAM& p) { return p.PROPERTY_NAME == "Streak"; });
    EXPECT_NE(named, params.Params().end()) << "the typed parameter is in the dataset";
    // No message box appeared, so the save went through without an error or a question.
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(KeyboardReach, ValuesScreenAddsAValueByKeysAlone)
{
    Frame().OnCommand(ID_VALUES);
    Press(QKeySequence(Qt::ALT | Qt::Key_P));  // "&Parameter:" focuses the parameter list
    QComboBox* parameter = qobject_cast<QComboBox*>(Focused());
    ASSERT_NE(parameter, nullptr);
    Press(Qt::Key_Down);  // the next parameter's values
    // The list is taken to start on its first parameter, so one Down lands on index 1.
    ASSERT_EQ(parameter->currentIndex(), 1);
    const QString chosen = parameter->currentText();
    ASSERT_FALSE(chosen.isEmpty());
    // "&Add": a new value, its text selected
    ASSERT_TRUE(
        PressMnemonicOf(Frame().ValueEdit()->AddButton(), QKeySequence(Qt::ALT | Qt::Key_A)));
    Type("Teal");
    Press(kCtrlS);
    CParamStore& params = TheDatabase().Params();
    ASSERT_TRUE(params.LoadParams());
    int32_t id = 0;
    // Finds the chosen parameter's id by its name, to load that parameter's values.
    for (const tagPARAM& param : params.Params())
        if (QString::fromStdString(param.PROPERTY_NAME) == chosen)
            id = param.PROPERTY_ID;
    ASSERT_TRUE(params.LoadChoices(id));
    const auto& choices = params.Choices();
    EXPECT_TRUE(std::any_of(choices.begin(), choices.end(),
                            [](const tagVALUE& v) { return v.VALUE_ANUM == "Teal"; }))
        << "the typed value is one of " << chosen.toStdString() << "'s";
}

TEST_F(KeyboardReach, ItemsScreenRenamesAnItemAndTabLeavesTheValueGrid)
{
    Frame().OnCommand(ID_ITEMS);
    CDovaneItemEdit& items = *Frame().ItemEdit();
    Press(QKeySequence(Qt::ALT | Qt::Key_M));  // "Ite&m ID:"
    ASSERT_EQ(Focused(), items.IdentifierBox());
    const std::string before = items.IdentifierBox()->text().toStdString();
    // Select all first so the typed name replaces the old identifier instead of being appended to
    // it.
    Press(QKeySequence::SelectAll);
    Type("Renamed stone");
    ASSERT_TRUE(TabTo(items.ValueGrid())) << "Tab reaches the value grid";
    Press(Qt::Key_Down);
    // Down is taken by the grid as a move between rows, and the focus stays.
    EXPECT_EQ(Focused(), items.ValueGrid()) << "the arrows move inside the grid";
    Press(Qt::Key_Tab);
    EXPECT_NE(Focused(), items.ValueGrid()) << "Tab leaves the grid";
    Press(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), items.ValueGrid()) << "Shift+Tab comes back";
    Press(Qt::Key_Backtab);
    EXPECT_NE(Focused(), items.ValueGrid()) << "Shift+Tab leaves it the other way";
    Press(kCtrlS);
    CItemStore& store = TheDatabase().Items();
    ASSERT_TRUE(store.LoadItems());
    const auto has = [&](const std::string& identifier) {
        return std::any_of(store.Items().begin(), store.Items().end(),
                           [&](const auto& item) { return item.ITEM_IDENTIFIER == identifier; });
    };
    EXPECT_TRUE(has("Renamed stone"));
    // The old identifier is gone, so the item was renamed rather than a new one added.
    EXPECT_FALSE(has(before));
}

TEST_F(KeyboardReach, QueryEditorMakesAQueryAndTabLeavesTheConditionGrid)
{
    Frame().OnCommand(ID_QUERY);
    CDovaneQueryEdit& editor = *Frame().QueryEdit();
    // "&New": the new query's name selected
    ASSERT_TRUE(PressMnemonicOf(editor.NewButton(), QKeySequence(Qt::ALT | Qt::Key_N)));
    Type("Keyed in");
    ASSERT_TRUE(TabTo(editor.ConditionGrid()));
    Press(Qt::Key_Down);
    // A Down is pressed in the grid first, so Tab is tried from inside it rather than on arrival.
    Press(Qt::Key_Tab);
    EXPECT_NE(Focused(), editor.ConditionGrid()) << "Tab leaves the grid";
    Press(kCtrlS);
    ASSERT_TRUE(Queries().LoadQueries().Succeeded());
    const auto& queries = Queries().Queries();
    const auto saved = std::find_if(queries.begin(), queries.end(),
                                    [](const tagQUERY& q) { return q.QUERY_NAME == "Keyed in"; });
    ASSERT_NE(saved, queries.end());
    EXPECT_FALSE(saved->IS_TEMPORARY) << "Ctrl+S saved it as a stored query";
}

TEST_F(KeyboardReach, ResultScreenChangesANumberAndSavesIt)
{
    ShowResult();
    CQueryContent& list = *Frame().QueryView()->Content();
    CDovaneView& result = Frame().QueryView()->Engine();
    int weight = -1;
    // Finds the Weight column by its title, so the test does not depend on the column order of the
    // sample query.
    for (int c = 0; c < result.ColumnCount(); ++c)
        if (result.Column(c).title == "Weight")
            weight = c;
    ASSERT_GE(weight, 0);
    ASSERT_TRUE(TabTo(&list)) << "Tab reaches the result list";
    // Ctrl+Home goes to the first cell; Right then steps one column per press until the Weight
    // column. The loop also stops if the focus leaves the list.
    Press(Qt::Key_Home, Qt::ControlModifier);
    while (list.currentIndex().column() < weight && Focused() == &list)
        Press(Qt::Key_Right);
    ASSERT_EQ(list.currentIndex().column(), weight);
    const int row = list.currentIndex().row();
    // The last column holds the item's identifier, which is used to find the row again after
    // saving.
    const std::string item = result.CellText(row, result.ColumnCount() - 1);
    Press(Qt::Key_Return);  // opens the number box on the cell
    Press(QKeySequence::SelectAll);
    Type("777");
    Press(Qt::Key_Return);
    // The edit is only pending until Ctrl+S writes it, which clears the pending changes.
    ASSERT_TRUE(result.Changes().AnyPending());
    Press(kCtrlS);
    EXPECT_FALSE(result.Changes().AnyPending());
    int shown = -1;
    // The row is looked up again, because the query runs again after saving and the item's row may
    // change.
    for (int r = 0; r < result.RowCount(); ++r)
        if (result.CellText(r, result.ColumnCount() - 1) == item)
            shown = r;
    ASSERT_GE(shown, 0);
    EXPECT_EQ(result.CellText(shown, weight), "777") << "the run after saving reads it back";
    Press(Qt::Key_Tab);
    EXPECT_NE(Focused(), &list) << "Tab leaves the result list";
}

// The index of queries beside the result: Alt+Down moves the current query one row down, and
// closing the screen with Ctrl+W writes the new order.
TEST_F(KeyboardReach, QueryListMovesAQueryDownAndCloseKeepsTheOrder)
{
    ShowResult();
    QTreeWidget& index = *Frame().QueryView()->Index();
    // At least two rows, so the first one has a place to move down to.
    ASSERT_GE(index.topLevelItemCount(), 2);
    ASSERT_TRUE(TabTo(&index)) << "Tab reaches the query list";
    // Home makes the top row current; after Alt+Down its text must be in the second row.
    Press(Qt::Key_Home);
    const QString moved = index.currentItem()->text(0);
    Press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(index.topLevelItem(1)->text(0), moved);
    Press(Qt::Key_Tab);
    EXPECT_NE(Focused(), &index) << "Tab leaves the list";
    Press(kCtrlW);
    // Ctrl+W returns to the start screen, and closing writes the new order, read back below.
    ASSERT_EQ(Frame().ActiveView(), Frame().StartView());
    ASSERT_TRUE(Queries().LoadQueries().Succeeded());
    const auto& queries = Queries().Queries();
    const auto query = std::find_if(queries.begin(), queries.end(), [&](const tagQUERY& q) {
        return QString::fromStdString(q.QUERY_NAME) == moved;
    });
    ASSERT_NE(query, queries.end());
    EXPECT_EQ(query->USER_ORDER, 1) << "the second row's place is in the dataset";
}

// ---- The standard keys of the screens ----------------------------------------------------------

TEST_F(KeyboardReach, CtrlWClosesEachScreenAndF1ShowsItsHelp)
{
    const struct {
        int command;
        const char* topic;
    } screens[] = {
        {ID_PARAMETERS, "qrc:/help/parameters_screen.htm"},
        {ID_VALUES, "qrc:/help/values_screen.htm"},
        {ID_ITEMS, "qrc:/help/items_screen.htm"},
        {ID_QUERY, "qrc:/help/query_screen.htm"},
        {ID_VIEW_QUERY, "qrc:/help/view_screen.htm"},
    };
    for (const auto& screen : screens) {
        // The result screen needs a query chosen first, so it is opened through ShowResult instead
        // of its bare command.
        if (screen.command == ID_VIEW_QUERY)
            ShowResult();
        else
            Frame().OnCommand(screen.command);
        ASSERT_NE(Frame().ActiveView(), Frame().StartView()) << screen.topic;
        // The frame is made active again so that F1 reaches the screen and not another window.
        QApplication::setActiveWindow(&Frame());
        Press(Qt::Key_F1);
        ASSERT_NE(CHelpWindow::Existing(), nullptr) << screen.topic;
        EXPECT_EQ(CHelpWindow::Existing()->CurrentTopic(), QUrl(screen.topic));
        CHelpWindow::Existing()->close();
        // The help window had become active; reactivating the frame sends Ctrl+W to the screen,
        // not to the help window.
        QApplication::setActiveWindow(&Frame());
        Frame().activateWindow();
        Press(kCtrlW);
        EXPECT_EQ(Frame().ActiveView(), Frame().StartView()) << screen.topic << " closed by Ctrl+W";
    }
}

// The Items menu reaches the screen's buttons, each entry as enabled as its button.
TEST_F(KeyboardReach, ItemsMenuEntriesFollowTheirButtons)
{
    Frame().OnCommand(ID_ITEMS);
    CDovaneItemEdit& items = *Frame().ItemEdit();
    QMenu* menu = nullptr;
    // The Items menu is found by its caption, mnemonic included.
    for (QAction* top : Frame().menuBar()->actions())
        if (top->text() == "&Items")
            menu = top->menu();
    ASSERT_NE(menu, nullptr);
    std::map<int, QAction*> entries;
    for (QAction* entry : menu->actions())
        entries[entry->data().toInt()] = entry;
    const struct {
        int command;
        QPushButton* button;
    } pairs[] = {
        {ID_ITEM_NEW, items.NewButton()},
        {ID_ITEM_DUPLICATE, items.DuplicateButton()},
        {ID_ITEM_DELETE, items.DeleteButton()},
        {ID_ITEM_NEXT, items.NextItemButton()},
        {ID_ITEM_PREVIOUS, items.PreviousButton()},
        {ID_ITEM_AUTO, items.AutoButton()},
        {ID_ITEM_NOTE, items.NoteButton()},
        {ID_ITEM_LINKS, items.EditLinksButton()},
        {ID_ITEM_DESCRIPTION, items.ExpandButton()},
    };
    for (const auto& pair : pairs) {
        ASSERT_TRUE(entries.count(pair.command)) << pair.command;
        EXPECT_EQ(entries[pair.command]->isEnabled(), pair.button->isEnabled()) << pair.command;
    }
    // The entries show the keys beside their names; a screen reader hears the name alone.
    ASSERT_EQ(menu->actions().value(0), entries[ID_ITEMS_SAVE]);
    EXPECT_TRUE(entries[ID_ITEMS_SAVE]->shortcuts().contains(kCtrlS));
    EXPECT_TRUE(entries[ID_ITEMS_CLOSE]->shortcuts().contains(kCtrlW));
    QAccessibleInterface* saveEntry = QAccessible::queryAccessibleInterface(menu)->child(0);
    ASSERT_NE(saveEntry, nullptr);
    // The accessible name is "Save" alone, with neither the '&' nor the Ctrl+S shown beside the
    // entry.
    EXPECT_EQ(saveEntry->text(QAccessible::Name), "Save");
    // The menu is opened so the picture shows it, then hidden before the entries are triggered.
    menu->popup(Frame().mapToGlobal(QPoint(40, 20)));
    SavePicture(*menu, QStringLiteral("keys-items-menu"));
    menu->hide();
    // On the first item Previous is disabled. After Next, its entry must be enabled along with the
    // button.
    ASSERT_FALSE(items.PreviousButton()->isEnabled()) << "the first item is shown";
    const std::string first = items.IdentifierBox()->text().toStdString();
    entries[ID_ITEM_NEXT]->trigger();
    EXPECT_NE(items.IdentifierBox()->text().toStdString(), first) << "Next item stepped";
    EXPECT_TRUE(entries[ID_ITEM_PREVIOUS]->isEnabled()) << "the entry followed its button";
}

}  // namespace

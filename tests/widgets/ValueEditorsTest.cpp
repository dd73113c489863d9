// The shared in-place editors driven by keys and focus changes as a user drives them: the value
// combo's completion and its three ways to end, and the numbers-only box's undone keystrokes and
// its cut of too long numbers.
#include "widgets/DovaneValueComboBox.h"
#include "widgets/DovaneValueEditBox.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The order matters: "Quartz" comes before "Quarry stone", so "quar" completes to the first.
// Galena and Gold sit at indices 2 and 3, which the index checks expect.
const QStringList kChoices = {"Quartz", "Quarry stone", "Galena", "Gold", "(Blank)"};

// A window with the editor and a second field that can take the focus away.
template <typename Editor>
struct EditorWindow {
    QWidget window;
    Editor* editor;
    QLineEdit* other;

    EditorWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        // The first argument is the caption "Colour", which the naming tests read back as the
        // accessible name.
        editor = new Editor("Colour", &window);
        other = new QLineEdit(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Focus-out events, which end an edit, arrive only in an active window, so the window must
        // be active before the tests move the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
    }
};

// Returns the accessible Name of an object, or an empty string when Qt has no accessible interface
// for it.
QString AccessibleName(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// How an edit of the value combo ended.
struct ComboOutcome {
    // There is one spy for each way an edit ends, so a test can check that exactly one fired.
    QSignalSpy chosen, typed, cancelled;
    explicit ComboOutcome(CDovaneValueComboBox* combo)
        : chosen(combo, &CDovaneValueComboBox::ChoiceMade),
          typed(combo, &CDovaneValueComboBox::NewValueTyped),
          cancelled(combo, &CDovaneValueComboBox::EditCancelled)
    {}
    // Signals() sums the three counts; a correct ending gives 1, and an edit still open gives 0.
    int Signals() const { return int(chosen.count() + typed.count() + cancelled.count()); }
};

// Types `text` key by key, characters outside ASCII included (QTest::keyClicks takes ASCII only).
void TypeText(QWidget* widget, const QString& text)
{
    // Each character goes as a press and a release with Key_unknown and the character as event
    // text, so the widget inserts it from the text alone.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

}  // namespace

TEST(DovaneValueComboBox, TypingCompletesWithTheFirstChoiceExceptAfterErasing)
{
    const struct {
        const char* why;
        std::vector<Qt::Key> keys;  // after the typed text
        const char* typed;
        const char* text;
        const char* selected;
    } cases[] = {
        {"one letter completes, the completion selected", {}, "q", "quartz", "uartz"},
        {"the first choice in list order wins", {}, "quar", "quartz", "tz"},
        {"more letters pick a later choice", {}, "quarr", "quarry stone", "y stone"},
        {"letter case does not matter", {}, "GAL", "GALena", "ena"},
        {"no choice starts so: nothing added", {}, "x", "x", ""},
        {"Backspace removes the completion and completes nothing",
         {Qt::Key_Backspace},
         "gal",
         "gal",
         ""},
        {"Delete likewise", {Qt::Key_Delete}, "go", "go", ""},
        {"typing after Backspace completes again",
         {Qt::Key_Backspace, Qt::Key_L},
         "ga",
         "galena",
         "ena"},
    };
    // A fresh window and editor for each case keeps completion and selection from carrying over.
    for (const auto& c : cases) {
        EditorWindow<CDovaneValueComboBox> w;
        w.editor->StartEdit(kChoices, QString());
        QTest::keyClicks(w.editor, c.typed);
        for (const Qt::Key key : c.keys)
            QTest::keyClick(w.editor, key);
        // The typed letters keep their own case and only the completed rest is taken from the
        // choice, as in "GAL" becoming "GALena". The selected part is what the next typed letter
        // replaces.
        EXPECT_EQ(w.editor->currentText().toStdString(), c.text) << c.why;
        EXPECT_EQ(w.editor->lineEdit()->selectedText().toStdString(), c.selected) << c.why;
    }
}

TEST(DovaneValueComboBox, EachWayOfEndingGivesExactlyOneSignal)
{
    {  // Enter on a completed choice: that choice, by its index
        EditorWindow<CDovaneValueComboBox> w;
        ComboOutcome outcome(w.editor);
        w.editor->StartEdit(kChoices, "Gold");
        QTest::keyClicks(w.editor, "gal");
        QTest::keyClick(w.editor, Qt::Key_Return);
        // Moving the focus after Enter checks that losing focus does not end the edit a second
        // time.
        w.other->setFocus();  // the focus leaving afterwards ends nothing more
        ASSERT_EQ(outcome.chosen.count(), 1);
        // ChoiceMade carries the index in kChoices, 2 for Galena, and the choice's own spelling
        // rather than the typed "gal".
        EXPECT_EQ(outcome.chosen[0][0].toInt(), 2);
        EXPECT_EQ(outcome.chosen[0][1].toString(), "Galena");
        EXPECT_EQ(outcome.Signals(), 1);
    }
    {  // a typed text no choice holds: a new value, for the host to add
        EditorWindow<CDovaneValueComboBox> w;
        ComboOutcome outcome(w.editor);
        w.editor->StartEdit(kChoices, "Gold");
        QTest::keyClicks(w.editor, "Cinnabar");
        // Key_Enter is the keypad key; it ends the edit as Return does.
        QTest::keyClick(w.editor, Qt::Key_Enter);
        ASSERT_EQ(outcome.typed.count(), 1);
        EXPECT_EQ(outcome.typed[0][0].toString(), "Cinnabar");
        EXPECT_EQ(outcome.Signals(), 1);
    }
    {  // a typed text equal to a choice but for letter case is that choice
        EditorWindow<CDovaneValueComboBox> w;
        ComboOutcome outcome(w.editor);
        w.editor->StartEdit(kChoices, "");
        QTest::keyClicks(w.editor, "gold");
        // Losing focus ends the edit. "gold" equals "Gold" (index 3) but for case, so it comes as
        // ChoiceMade rather than NewValueTyped.
        w.other->setFocus();
        ASSERT_EQ(outcome.chosen.count(), 1);
        EXPECT_EQ(outcome.chosen[0][0].toInt(), 3);
        EXPECT_EQ(outcome.Signals(), 1);
    }
    {  // Escape: nothing changes
        EditorWindow<CDovaneValueComboBox> w;
        ComboOutcome outcome(w.editor);
        w.editor->StartEdit(kChoices, "Gold");
        QTest::keyClicks(w.editor, "Cinnabar");
        QTest::keyClick(w.editor, Qt::Key_Escape);
        // After Escape, moving the focus away must not add a new value or a choice.
        w.other->setFocus();
        EXPECT_EQ(outcome.cancelled.count(), 1);
        EXPECT_EQ(outcome.Signals(), 1);
    }
    {  // the focus lost with a new text: the new value
        EditorWindow<CDovaneValueComboBox> w;
        ComboOutcome outcome(w.editor);
        w.editor->StartEdit(kChoices, "Gold");
        QTest::keyClicks(w.editor, "Pyrite");
        w.other->setFocus();
        // Losing focus with a text that matches no choice gives NewValueTyped carrying that text.
        ASSERT_EQ(outcome.typed.count(), 1);
        EXPECT_EQ(outcome.typed[0][0].toString(), "Pyrite");
    }
    {  // a choice from the opened list, by the keyboard
        EditorWindow<CDovaneValueComboBox> w;
        ComboOutcome outcome(w.editor);
        w.editor->StartEdit(kChoices, "Quartz");
        // Once the list is open, keys go to its view and not to the line edit.
        w.editor->showPopup();
        ASSERT_TRUE(w.editor->view()->isVisible());
        EXPECT_EQ(outcome.Signals(), 0) << "opening the list does not end the edit";
        // Down from the starting "Quartz" at row 0 highlights "Quarry stone" at row 1.
        QTest::keyClick(w.editor->view(), Qt::Key_Down);
        QTest::keyClick(w.editor->view(), Qt::Key_Return);
        ASSERT_EQ(outcome.chosen.count(), 1);
        EXPECT_EQ(outcome.chosen[0][1].toString(), "Quarry stone");
        EXPECT_EQ(outcome.Signals(), 1);
    }
    {  // typing into the opened list completes the text and the list follows
        EditorWindow<CDovaneValueComboBox> w;
        ComboOutcome outcome(w.editor);
        w.editor->StartEdit(kChoices, "Quartz");
        w.editor->showPopup();
        // Letters typed at the open list reach the text and complete it, and the list's current
        // row follows to Galena at row 2.
        QTest::keyClicks(w.editor->view(), "gal");
        EXPECT_EQ(w.editor->currentText(), "galena");
        EXPECT_EQ(w.editor->lineEdit()->selectedText(), "ena");
        EXPECT_EQ(w.editor->view()->currentIndex().row(), 2);
        QTest::keyClick(w.editor->view(), Qt::Key_Return);
        ASSERT_EQ(outcome.chosen.count(), 1);
        EXPECT_EQ(outcome.chosen[0][1].toString(), "Galena");
        EXPECT_EQ(outcome.Signals(), 1);
    }
    {  // a new text typed into the opened list is the new value, not the highlighted entry
        EditorWindow<CDovaneValueComboBox> w;
        ComboOutcome outcome(w.editor);
        w.editor->StartEdit(kChoices, "Quartz");
        w.editor->showPopup();
        QTest::keyClicks(w.editor->view(), "Cinnabar");
        QTest::keyClick(w.editor->view(), Qt::Key_Return);
        ASSERT_EQ(outcome.typed.count(), 1);
        EXPECT_EQ(outcome.typed[0][0].toString(), "Cinnabar");
        // Ending with a new value also closes the list.
        EXPECT_FALSE(w.editor->view()->isVisible());
        EXPECT_EQ(outcome.Signals(), 1);
    }
}

TEST(DovaneValueComboBox, AStartingTextIsSelectedWholeAndLongTextsAreCutTo49Characters)
{
    EditorWindow<CDovaneValueComboBox> w;
    ComboOutcome outcome(w.editor);
    // "galena" matches the entry "Galena" without regard to case. The box then shows the entry's
    // own spelling, fully selected.
    w.editor->StartEdit(kChoices, "galena");
    EXPECT_EQ(w.editor->currentIndex(), 2) << "the entry equal to the cell text";
    EXPECT_EQ(w.editor->lineEdit()->selectedText(), "Galena");

    // There are 60 characters: 30 é, which TypeText can send, then 30 x. Cut to 49, that leaves 30
    // é and 19 x.
    const QString sixty = QString(30, QChar(0x00e9)) + QString(30, 'x');
    // Selecting all makes the typed text replace the starting "Galena".
    w.editor->lineEdit()->selectAll();
    TypeText(w.editor, sixty);
    QTest::keyClick(w.editor, Qt::Key_Return);
    ASSERT_EQ(outcome.typed.count(), 1);
    const QString expected = QString(30, QChar(0x00e9)) + QString(19, 'x');
    EXPECT_EQ(outcome.typed[0][0].toString(), expected);
    EXPECT_EQ(w.editor->currentText(), expected) << "the box shows the cut text";

    // A cut never splits a character made of two UTF-16 units.
    const QString emoji = QString(48, 'a') + QString::fromUcs4(U"\U0001F600\U0001F600");
    EXPECT_EQ(CDovaneValueComboBox::CutToLimit(emoji),
              QString(48, 'a') + QString::fromUcs4(U"\U0001F600"));
}

TEST(DovaneValueComboBox, TheListIsAsWideAsTheWidestChoiceAndTheFieldIsNamed)
{
    EditorWindow<CDovaneValueComboBox> w;
    // At 60 pixels the widest choice cannot fit the box, so a list wider than the box shows it was
    // widened for its entries.
    w.editor->resize(60, w.editor->height());
    const QString widest = "Quartz, rock crystal, a doubly terminated point";
    w.editor->StartEdit({"Gold", widest}, "Gold");
    w.editor->showPopup();
    // The width the widest choice needs in the list's own font is the lower bound for the list.
    const int needed = w.editor->view()->fontMetrics().horizontalAdvance(widest);
    EXPECT_GE(w.editor->view()->width(), needed);
    EXPECT_GT(w.editor->view()->width(), w.editor->width());
    w.editor->hidePopup();

    // Qt on Linux names an editable combo by its text (a label relation would carry a caption);
    // the caption is the name of the text field inside it.
    EXPECT_EQ(AccessibleName(w.editor->lineEdit()), "Colour");
    EXPECT_EQ(w.editor->accessibleName(), "Colour");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w.editor);
    ASSERT_NE(accessible, nullptr);
    // The accessible value is the current text, "Gold", given as the start text.
    EXPECT_EQ(accessible->text(QAccessible::Value), "Gold");
}

TEST(DovaneValueEditBox, KeystrokesThatLeaveNoNumberAreUndoneWithTheCaretAtTheEnd)
{
    const struct {
        const char* why;
        const char* typed;
        const char* text;
    } cases[] = {
        {"a number with decimals", "-12.50", "-12.50"},
        {"the beginning of a number is fine while typing", "+.", "+."},
        {"a letter is undone, and what was typed behind it is dropped", "12a34", "12"},
        {"a blank is never accepted", "1 2", "1"},
        {"a second period", "1.2.3", "1.2"},
        {"a sign inside the number", "12-", "12"},
        {"a comma is no decimal separator here", "3,5", "3"},
        {"nothing but letters", "abc", ""},
    };
    // The "12a34" case shows the rule. Once a keystroke is undone, the keys after it in the same
    // burst are dropped too, until the event queue is worked off, as the end of this test shows.
    for (const auto& c : cases) {
        EditorWindow<CDovaneValueEditBox> w;
        w.editor->StartEdit(QString());
        QTest::keyClicks(w.editor, c.typed);
        EXPECT_EQ(w.editor->text().toStdString(), c.text) << c.why;
        // After every case the caret sits at the end of the text, including after an undo.
        EXPECT_EQ(w.editor->cursorPosition(), w.editor->text().size()) << c.why;
    }

    EditorWindow<CDovaneValueEditBox> w;
    w.editor->StartEdit("12");
    // Home puts the caret at 0. The rejected X is undone with the caret moved to the end, not left
    // where it was.
    QTest::keyClick(w.editor, Qt::Key_Home);
    QTest::keyClick(w.editor, Qt::Key_X);
    EXPECT_EQ(w.editor->text(), "12");
    EXPECT_EQ(w.editor->cursorPosition(), 2) << "the caret goes to the end, not back home";
    QCoreApplication::processEvents();  // the queue worked off: keys count again
    // Once the queue is worked off, a digit is accepted again and lands at the end, where the undo
    // left the caret.
    QTest::keyClicks(w.editor, "5");
    EXPECT_EQ(w.editor->text(), "125");
}

TEST(DovaneValueEditBox, AnIntegerPartOverTenCharactersIsCutAfterTheWarning)
{
    const struct {
        const char* why;
        const char* typed;
        const char* stored;
        bool warned;
    } cases[] = {
        {"twelve digits before the period", "123456789012.5", "1234567890", true},
        {"eleven digits without a period", "12345678901", "1234567890", true},
        {"ten digits stay", "1234567890.25", "1234567890.25", false},
        {"the sign counts as a character", "-1234567890", "-123456789", true},
        {"an empty text stores no number", "", "", false},
    };
    // Only the integer part counts toward the ten characters, the sign included. A cut keeps the
    // first ten and drops any decimals, so "123456789012.5" becomes "1234567890".
    for (const auto& c : cases) {
        // ScriptedMessages records the message boxes asked for, so WasShown and Shown can be
        // checked after the edit.
        ScriptedMessages messages;
        EditorWindow<CDovaneValueEditBox> w;
        QSignalSpy ended(w.editor, &CDovaneValueEditBox::EditEnded);
        w.editor->StartEdit(QString());
        QTest::keyClicks(w.editor, c.typed);
        w.other->setFocus();  // completion comes with the loss of the focus
        ASSERT_EQ(ended.count(), 1) << c.why;
        EXPECT_EQ(ended[0][0].toString().toStdString(), c.stored) << c.why;
        EXPECT_EQ(w.editor->text().toStdString(), c.stored) << c.why;
        // The warning text must match exactly. For a text of ten or fewer integer characters, it
        // must not appear at all.
        EXPECT_EQ(messages.WasShown("Number is too big and will be adjusted!"), c.warned) << c.why;
        if (c.warned) {
            // A cut edit shows the warning once, not once per keystroke or per ending.
            EXPECT_EQ(messages.Shown().size(), 1u) << c.why;
        }
    }
}

TEST(DovaneValueEditBox, EnterEndsEscapeCancelsAndTheBoxIsNamed)
{
    EditorWindow<CDovaneValueEditBox> w;
    QSignalSpy ended(w.editor, &CDovaneValueEditBox::EditEnded);
    QSignalSpy cancelled(w.editor, &CDovaneValueEditBox::EditCancelled);
    // The starting text is selected whole, so typing "42" replaces "7" instead of appending to it.
    w.editor->StartEdit("7");
    EXPECT_EQ(w.editor->selectedText(), "7");
    QTest::keyClicks(w.editor, "42");
    QTest::keyClick(w.editor, Qt::Key_Return);
    // Focus leaving after Enter must not end the edit again, so EditEnded stays at one.
    w.other->setFocus();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0][0].toString(), "42");

    w.editor->setFocus();
    // A second edit in the same box is cancelled with Escape: EditCancelled fires and EditEnded
    // stays at one.
    w.editor->StartEdit("8");
    QTest::keyClick(w.editor, Qt::Key_Escape);
    w.other->setFocus();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(ended.count(), 1);

    // The caption given at construction is the accessible name of the box.
    EXPECT_EQ(AccessibleName(w.editor), "Colour");
}

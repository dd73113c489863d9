// Formatted descriptions as a user makes them on the Items screen: a format key typed into the
// description box, the description dialog's format bar worked by keyboard alone, each saved with
// the screen's Save and read back from the dataset; and pictures of the dialog and the box's menu.
#include "tests/app/AppFixture.h"

#include "app/Commands.h"
#include "platform/ColourDialog.h"
#include "platform/MessageBox.h"
#include "screens/DovaneItemDescr.h"
#include "store/RtfReader.h"
#include "tests/support/DatasetFixture.h"
#include "widgets/DovaneRichEditCtrl.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Drives the Items screen of the real app over a two-item dataset built from kTeas, typing into
// whichever widget has focus so that focus order is part of what is tested. Each test formats a
// description, saves it through the main Save button and reads the stored RTF back through the
// program's own reader. Dialogs opened by a click are worked from a zero-delay timer queued
// beforehand, which runs inside the dialog's modal loop. Longjing is the first item, so it is the
// one shown after opening.
const DatasetDescription kTeas = {
    .parameters = {{"Kind", TYPE_ALPHANUMERIC, 0, {"Green", "Black"}}},
    .items = {{"Longjing", {{"Kind", "Green"}}}, {"Assam", {{"Kind", "Black"}}}}};

// SetUp starts the app and opens a fresh dataset file for each test; screen_ is taken anew on each
// Open, so it must be read again after opening another document.
class ItemDescription : public StartedApp {
protected:
    void Open(const TestDataset& dataset)
    {
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset.Path())));
        ASSERT_TRUE(Frame().GoToScreen(ID_ITEMS));
        screen_ = Frame().ItemEdit();
    }
    void SetUp() override
    {
        StartedApp::SetUp();
        dataset_ = std::make_unique<TestDataset>(kTeas);
        ASSERT_TRUE(Start());
        Open(*dataset_);
        Frame().resize(900, 600);
        Frame().show();
        Frame().activateWindow();
        // Keys sent with QTest go to the focus widget, which needs an active window; without this
        // wait Press and Type could find no focus widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }
    // The description stored for `item`, as the program's reader reads it.
    RtfDocument StoredDescription(const std::string& item) const
    {
        const auto rows = dataset_->Rows("SELECT DESCRIPTION FROM Descriptions WHERE ITEM_ID = " +
                                         std::to_string(dataset_->ItemId(item)));
        // A saved item has exactly one Descriptions row; with none, an empty document is returned
        // so the caller's checks fail instead of indexing an empty result.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? RtfDocument() : ReadRtf(rows[0][0]);
    }
    void Save()
    {
        QWidget* save = MainSaveButton(Frame());
        ASSERT_NE(save, nullptr);
        // The button is off while nothing is unsaved, so an enabled button also shows that the
        // edits were noticed; after the click the screen must be clean.
        ASSERT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_FALSE(screen_->IsModified());
    }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Both helpers send to the current focus widget rather than a named one, so a step that
        // moves focus elsewhere shows up as text in the wrong widget.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    static void Type(const char* text)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    std::unique_ptr<TestDataset> dataset_;
    CDovaneItemEdit* screen_ = nullptr;
    ScriptedMessages messages_;
};

// Runs `act` on the modal dialog that the next step opens.
template <class Dialog, class Act>
void OnNextDialog(Act act)
{
    // The zero-delay timer fires only once the event loop runs, which is inside the modal exec of
    // the dialog the next step opens, so this must be called before that step. A failed ASSERT
    // ends only this lambda.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

// The runs of the only paragraph of `document` as "text" or "*text*" for bold.
std::string BoldRuns(const RtfDocument& document)
{
    std::string out;
    for (const RtfParagraph& paragraph : document.paragraphs) {
        for (const RtfRun& run : paragraph.runs)
            out += run.bold ? "*" + run.text + "*" : run.text;
        // Each paragraph ends with a bar, so one paragraph with runs "Tart ", bold "sweet" and "
        // end" gives "Tart *sweet* end|".
        out += "|";
    }
    return out;
}

}  // namespace

TEST_F(ItemDescription, ABoldWordTypedWithCtrlBIsSavedAndReadBackBold)
{
    ASSERT_EQ(screen_->IdentifierBox()->text(), "Longjing");
    screen_->DescriptionBox()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), screen_->DescriptionBox());
    Type("Tart ");
    // The first Ctrl+B turns bold on for what is typed next and the second turns it off again, so
    // only "sweet" is bold.
    Press(Qt::Key_B, Qt::ControlModifier);
    Type("sweet");
    Press(Qt::Key_B, Qt::ControlModifier);
    Type(" end");
    EXPECT_TRUE(screen_->IsModified());
    Save();
    EXPECT_EQ(BoldRuns(StoredDescription("Longjing")), "Tart *sweet* end|");

    // Reopened: another dataset in between, then this one again.
    TestDataset other(kTeas);
    Open(other);
    Open(*dataset_);
    ASSERT_EQ(screen_->IdentifierBox()->text(), "Longjing");
    const QTextBlock block = screen_->DescriptionBox()->document()->begin();
    EXPECT_EQ(block.text(), "Tart sweet end");
    std::string shown;
    // Walks the block's fragments, the spans of equal format, marking those whose weight is at
    // least bold in the same style as BoldRuns.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QString text = it.fragment().text();
        shown += (it.fragment().charFormat().fontWeight() >= QFont::Bold ? "*" + text + "*" : text)
                     .toStdString();
    }
    EXPECT_EQ(shown, "Tart *sweet* end");
}

TEST_F(ItemDescription, TheDialogsFormatBarIsNamedAndWorkedByKeyboardAlone)
{
    ScriptedColourDialog colours;
    // The scripted colour dialog answers this colour when the colour button opens it;
    // StartingColours later shows it was opened once.
    colours.Answer(RGB(0x80, 0, 0));
    bool ran = false;
    OnNextDialog<CDovaneItemDescr>([&ran](CDovaneItemDescr& dialog) {
        ran = true;
        // A failed step still closes the dialog, so that the test ends.
        auto closeOnFailure = qScopeGuard([&dialog] { dialog.reject(); });
        struct Control {
            QWidget* widget;
            const char* name;
        };
        // Listed in tab order; the walk below relies on Shift+Tab from the editor reaching these
        // in reverse.
        const Control bar[] = {{dialog.BoldButton(), "Bold"},
                               {dialog.ItalicButton(), "Italic"},
                               {dialog.UnderlineButton(), "Underline"},
                               {dialog.SizeBox(), "Size"},
                               {dialog.ColourButton(), "Text Colour"}};
        for (const Control& control : bar) {
            EXPECT_EQ(control.widget->accessibleName(), control.name);
            EXPECT_TRUE(control.widget->toolTip().startsWith(control.name)) << control.name;
        }
        // What a screen reader announces for the buttons (a combo box is named by its label).
        for (QWidget* button : {bar[0].widget, bar[1].widget, bar[2].widget, bar[4].widget})
            EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                      button->accessibleName());
        QApplication::setActiveWindow(&dialog);  // the offscreen platform does not activate it
        ASSERT_EQ(QApplication::focusWidget(), dialog.Editor())
            << "the dialog opens on the text, not on "
            << QApplication::focusWidget()->metaObject()->className() << " "
            << QApplication::focusWidget()->window()->windowTitle().toStdString();
        Type("Green tea");
        Press(Qt::Key_Home);
        // Home then five Shift+Right selects the first word, so the formatting below lands on
        // "Green" only.
        for (int i = 0; i < 5; ++i)
            Press(Qt::Key_Right, Qt::ShiftModifier);  // "Green"

        // Shift+Tab walks back from the text through the bar.
        for (auto control = std::rbegin(bar); control != std::rend(bar); ++control) {
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), control->widget)
                << control->name << " " << QApplication::focusWidget()->metaObject()->className();
        }
        Press(Qt::Key_Space);  // Bold
        EXPECT_TRUE(dialog.BoldButton()->isChecked());
        // From Bold, three Tabs pass Italic and Underline to reach the size box.
        for (int i = 0; i < 3; ++i)
            Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.SizeBox());
        dialog.SizeBox()->lineEdit()->selectAll();
        Type("18");
        Press(Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter in the size box applies the size only";
        ASSERT_EQ(QApplication::focusWidget(), dialog.Editor()) << "the text gets the focus back";
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), dialog.ColourButton());
        // Space on the colour button opens the scripted colour dialog, which applies its answer
        // and hands focus back to the text.
        Press(Qt::Key_Space);
        ASSERT_EQ(QApplication::focusWidget(), dialog.Editor());

        // The bar follows the cursor: plain text, then the formatted word again.
        Press(Qt::Key_End);
        EXPECT_FALSE(dialog.BoldButton()->isChecked());
        EXPECT_NE(dialog.SizeBox()->currentText(), "18");
        Press(Qt::Key_Home);
        // Home then one Right puts the cursor after the G, inside the formatted word, so the bar
        // shows bold and 18 again.
        Press(Qt::Key_Right);
        EXPECT_TRUE(dialog.BoldButton()->isChecked());
        EXPECT_EQ(dialog.SizeBox()->currentText(), "18");
        // On success the guard is dismissed so that accept, not reject, closes the dialog and the
        // edits reach the screen.
        closeOnFailure.dismiss();
        dialog.accept();
    });
    QTest::mouseClick(screen_->ExpandButton(), Qt::LeftButton);
    ASSERT_TRUE(ran);
    ASSERT_EQ(colours.StartingColours().size(), 1u);
    Save();

    const RtfDocument stored = StoredDescription("Longjing");
    ASSERT_EQ(stored.paragraphs.size(), 1u);
    ASSERT_EQ(stored.paragraphs[0].runs.size(), 2u);
    const RtfRun& green = stored.paragraphs[0].runs[0];
    EXPECT_EQ(green.text, "Green");
    EXPECT_TRUE(green.bold);
    // Size 18 is stored in half points: 18 × 2 = 36.
    EXPECT_EQ(green.halfPoints, 36);
    EXPECT_EQ(green.textColour, 0x800000);
    const RtfRun& tea = stored.paragraphs[0].runs[1];
    EXPECT_EQ(tea.text, " tea");
    EXPECT_FALSE(tea.bold);
    // The unformatted run stores -1, not the chosen colour.
    EXPECT_EQ(tea.textColour, -1);
}

// The description dialog with its format bar over formatted text, and the description box's
// menu, under the build folder (screenshots/items-description-*.png).
TEST_F(ItemDescription, SavesPicturesOfTheFormatBarAndTheBoxMenu)
{
    // The build folder comes from TAVRIN_BINARY_DIR, else two levels above the working directory;
    // screenshots is created there if missing.
    const QString build = qEnvironmentVariable("TAVRIN_BINARY_DIR", QDir::currentPath() + "/../..");
    QDir(build).mkpath("screenshots");
    const QString folder = QDir(build).absoluteFilePath("screenshots") + "/";

    auto* box = static_cast<CDovaneRichEditCtrl*>(screen_->DescriptionBox());
    box->setFocus();
    Type("Longjing ");
    Press(Qt::Key_B, Qt::ControlModifier);
    Type("dragon well");
    Press(Qt::Key_B, Qt::ControlModifier);
    Type(" from Hangzhou, pan-fired.");
    box->moveCursor(QTextCursor::Start);
    // Selecting the first word turns on the menu's selection entries, so the picture shows them
    // enabled.
    box->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    std::unique_ptr<QMenu> menu(box->CreateEditMenu());
    menu->popup(box->mapToGlobal(QPoint(20, 20)));
    // Lets the popup lay out and paint before grab copies it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(folder + "items-description-menu.png"));
    menu->close();

    bool ran = false;
    OnNextDialog<CDovaneItemDescr>([&ran, folder](CDovaneItemDescr& dialog) {
        ran = true;
        // Closes the dialog when the lambda returns, whether or not the grab succeeded, so the
        // click below returns.
        const auto closeOnReturn = qScopeGuard([&dialog] { dialog.reject(); });
        dialog.Editor()->moveCursor(QTextCursor::Start);
        dialog.Editor()->moveCursor(QTextCursor::NextWord);
        // Start, NextWord, Right puts the cursor after the first letter of the bold "dragon", so
        // the format bar is pictured showing bold.
        dialog.Editor()->moveCursor(QTextCursor::Right);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(folder + "items-description-format-bar.png"));
    });
    QTest::mouseClick(screen_->ExpandButton(), Qt::LeftButton);
    EXPECT_TRUE(ran);
}

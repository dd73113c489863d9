// Pictures of the shared editors for a person to look at, saved under the build folder
// (screenshots/): the value grid with the value combo open over a cell, the numbers-only box
// over a cell, the calendar dialog, and a description read into a rich-text box.
#include "widgets/DovaneCalendarDlg.h"
#include "widgets/DovaneValueComboBox.h"
#include "widgets/DovaneValueEditBox.h"
#include "widgets/RichTextRtf.h"
#include "widgets/TitleTipListCtrl.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>

namespace {

// Uses the folder named by TAVRIN_BINARY_DIR, or the working folder when that variable is unset.
// mkpath is called on every use and also succeeds when screenshots/ already exists, so each Save
// can call this without setup.
QString ScreenshotFolder()
{
    const QString build = qEnvironmentVariable("TAVRIN_BINARY_DIR", QDir::currentPath());
    QDir(build).mkpath("screenshots");
    return build + "/screenshots/";
}

// Pending layout and paint events are processed first so the grab shows the settled widget. A null
// picture stops this helper at once, since an ASSERT in a void function only returns from it. A
// failed write is reported while the test carries on.
void Save(QWidget& widget, const QString& name)
{
    QCoreApplication::processEvents();
    const QPixmap picture = widget.grab();
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_TRUE(picture.save(ScreenshotFolder() + name + ".png")) << name.toStdString();
}

// A two-column grid with five sample rows to put editors over. The model is declared before the
// list, so it is built first and destroyed after the list that shows it.
struct SampleGrid {
    QStandardItemModel model{0, 2};
    CTitleTipListCtrl list;

    SampleGrid()
    {
        model.setHorizontalHeaderLabels({"Parameter", "Value"});
        const char* rows[][2] = {{"Mineral", "Quartz, rock crystal from Minas Gerais, Brazil"},
                                 {"Class", "Silicates"},
                                 {"Hardness", "7.00"},
                                 {"Density", "2.65"},
                                 {"Found", "14/03/2019"}};
        for (const auto& row : rows)
            model.appendRow({new QStandardItem(row[0]), new QStandardItem(row[1])});
        list.setModel(&model);
        list.resize(360, 150);
        list.setColumnWidth(0, 110);
        list.show();
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
};

}  // namespace

TEST(EditorScreenshots, ValueComboOverTheGrid)
{
    SampleGrid grid;
    auto* combo = new CDovaneValueComboBox("Class");
    // Puts the combo over row 1 ("Class"), value column.
    grid.list.PlaceEditorOverCell(combo, grid.model.index(1, 1));
    combo->StartEdit({"Carbonates", "Halides", "Native elements", "Oxides", "Silicates", "Sulfates",
                      "Sulfides and sulfosalts", "(Blank)"},
                     "Silicates");
    // Typing is sent before the picture, so the saved image shows the box part-way through an edit
    // and not only its starting value.
    QTest::keyClicks(combo, "sulf");
    Save(grid.list, "editor-value-combo");
    combo->showPopup();
    // The open list is a separate top-level popup that the grid's grab does not include, so it is
    // grabbed through the window of the combo's view.
    Save(*combo->view()->window(), "editor-value-combo-list");
    combo->hidePopup();
}

TEST(EditorScreenshots, NumberBoxOverTheGrid)
{
    SampleGrid grid;
    auto* box = new CDovaneValueEditBox("Hardness");
    grid.list.PlaceEditorOverCell(box, grid.model.index(2, 1));
    box->StartEdit("7.00");
    // End puts the cursor after "7.00", so the typed keys are appended; the picture shows what the
    // box kept of "5x".
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, "5x");
    Save(grid.list, "editor-number-box");
}

TEST(EditorScreenshots, CalendarDialog)
{
    // A fixed date keeps the month shown in the picture the same from run to run.
    CDovaneCalendarDlg dialog(nullptr, QDate(2019, 3, 14));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Save(dialog, "editor-calendar");
}

TEST(EditorScreenshots, DescriptionInARichTextBox)
{
    QTextEdit box;
    box.resize(420, 170);
    SetDocumentRtf(
        *box.document(),
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
        "{\\colortbl;\\red160\\green0\\blue0;\\red255\\green255\\blue160;}\\f0\\fs20 "
        "\\qc{\\b\\fs28 Pyrite}\\par\\pard {\\b Pyrite} from Navaj\\'fan, La Rioja: three "
        "sharp cubes, the faces {\\ul striated}.\\par {\\pntext\\'95\\tab}Streak: "
        "{\\cf1 greenish black}\\line Name: {\\i fool's gold}, {\\strike gold} "
        "{\\highlight2 \\u1087?\\u1080?\\u1088?\\u1080?\\u1090?}\\par}");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    Save(box, "editor-description");
}

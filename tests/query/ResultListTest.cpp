// The result list widget over a real result model: empty-list texts, the header's states, cells
// and check marks as a screen reader and the keyboard reach them, divider drags, the Links
// column, column moves that re-sort the rows, colours as painted, widths across runs.
#include "platform/Settings.h"
#include "query/ui/QueryContent.h"
#include "query/ui/ResultListModel.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/WidgetTesting.h"

#include <QAccessible>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Texts = std::vector<std::string>;

constexpr int kSum = 4;  // the template's sum formula

// Fixture for the list tests: each test opens the fruit dataset with prices, stores one query,
// switches the Links setting on and then builds a shown list.
class ResultListTest : public ResultTest {
protected:
    void SetUp() override
    {
        // The Links setting is written before MakeList builds the widget; the tests expect the
        // Links column at kLinksColumnWidth from the first fill.
        Open(kFruitWithPrices);
        // Weight gets the sum formula, so the footer row of the Weight column reads "Sum:4.3",
        // which is 0.5 + 1.5 + 2.3.
        queryId_ = AddQuery("Fruit", {"Weight", "Colour", "Price"}, {{"Weight", kSum}});
        WriteUiSetting(kShowLinksSetting, 1);
        MakeList();
    }
    // The list goes first and the base fixture's teardown runs after it, so the widget never
    // outlives the model it shows.
    void TearDown() override
    {
        list_.reset();
        ResultTest::TearDown();
    }
    // A fixed 640x240 shown widget, so visual rectangles and grabbed pixels are real.
    void MakeList()
    {
        list_ = std::make_unique<CQueryContent>(View());
        list_->resize(640, 240);
        list_->show();
    }
    // Fills the list, passing the list's current Links state so a run matches what is shown.
    void RunFruit() { Run(queryId_, List().LinksShown(), &List()); }

    // The texts of a column as the screen reader hears them, top to bottom.
    Texts ColumnTexts(int column)
    {
        // Texts come through the accessibility table interface rather than the model, so they are
        // what the list exposes.
        QAccessibleInterface* table = FreshAccessible(&List());
        Texts texts;
        for (int row = 0; row < table->tableInterface()->rowCount(); ++row)
            texts.push_back(table->tableInterface()
                                ->cellAt(row, column)
                                ->text(QAccessible::Name)
                                .toStdString());
        return texts;
    }
    // The titles of the header from left to right on screen.
    Texts ShownTitles()
    {
        Texts titles;
        QHeaderView* header = List().horizontalHeader();
        // Visual 0 is the check box column and is skipped; logicalIndex maps each screen position
        // to its model column, so moved columns are listed in their shown order.
        for (int visual = 1; visual < header->count(); ++visual)
            titles.push_back(List()
                                 .model()
                                 ->headerData(header->logicalIndex(visual), Qt::Horizontal)
                                 .toString()
                                 .toStdString());
        return titles;
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&List(), Qt::Key(key), modifiers);
        // Events are processed after the key so that anything the key queued has happened before
        // the test checks.
        QCoreApplication::processEvents();
    }
    CQueryContent& List() { return *list_; }

    int queryId_ = 0;
    // Held by pointer so a test can destroy the list and build a new one over a reopened dataset.
    std::unique_ptr<CQueryContent> list_;
};

TEST_F(ResultListTest, AnEmptyListSaysWhyUnderTheHeader)
{
    const struct {
        const char* why;
        bool withQuery;
        bool headerShown;
        const char* text;
    } cases[] = {
        {"no query current", false, false, kNoQueriesText},
        {"a query that matches nothing", true, true, kNoMatchingItemsText},
    };
    // Adds a condition on Price directly in the Conditions table; the test relies on it to match
    // no item.
    Dataset().Exec(
        "INSERT INTO Conditions (QUERY_ID, PROPERTY_ID, OPERATION_ID, ARGUMENT_NUM, ALL_BUT, "
        "IS_MULTY) VALUES (" +
        std::to_string(queryId_) + ", " + std::to_string(Dataset().ParameterId("Price")) +
        ", 9, 100, 0, 0)");
    ASSERT_TRUE(View().BuildResultTable());  // the query runs over it and finds nothing
    for (const auto& c : cases) {
        // -1 stands for no query: filling must fail then and succeed for the real query. In both
        // cases there are no rows and the header is disabled; it is visible only when a query is
        // there.
        EXPECT_EQ(View().FillResultList(c.withQuery ? queryId_ : -1, true, &List()).Succeeded(),
                  c.withQuery)
            << c.why;
        EXPECT_EQ(List().model()->rowCount(), 0) << c.why;
        EXPECT_EQ(List().horizontalHeader()->isVisible(), c.headerShown) << c.why;
        EXPECT_FALSE(List().horizontalHeader()->isEnabled()) << c.why;
        EXPECT_EQ(List().EmptyText().toStdString(), c.text) << c.why;
    }
}

TEST_F(ResultListTest, AScreenReaderReadsTheCellsTheCheckMarksAndTheTitles)
{
    RunFruit();
    EXPECT_EQ(ShownTitles(), (Texts{"Links", "Weight", "Colour", "Price", "Item"}));
    // Logical columns are 0 check box, 1 Links, 2 Weight, 3 Colour, 4 Price, 5 Item. Rows come in
    // weight order (0.5, 1.5, 2.3), and the footer row comes last.
    EXPECT_EQ(ColumnTexts(5), (Texts{"Pear", "Apple", "Plum", "(Calculation)"}));
    EXPECT_EQ(ColumnTexts(2), (Texts{"0.5", "1.5", "2.3", "Sum:4.3"}));
    EXPECT_TRUE(List().horizontalHeader()->isEnabled());

    // Row 1 is Apple; the check state must show on its accessible check box cell, and not on row
    // 0.
    View().SetChecked(1, true);
    QAccessibleInterface* table = FreshAccessible(&List());
    EXPECT_TRUE(table->tableInterface()->cellAt(1, 0)->state().checked);
    EXPECT_FALSE(table->tableInterface()->cellAt(0, 0)->state().checked);
    EXPECT_EQ(table->tableInterface()->columnDescription(3).toStdString(), "Colour");
}

TEST_F(ResultListTest, SpaceAndAClickToggleTheCheckMarkAndMarkAllIncludesTheFooter)
{
    RunFruit();
    List().setFocus();
    // The current cell is in the Colour column, so Space toggles the row's check mark even away
    // from the check box column.
    List().setCurrentIndex(List().model()->index(2, 3));
    Press(Qt::Key_Space);
    EXPECT_TRUE(View().IsChecked(2));
    Press(Qt::Key_Space);
    EXPECT_FALSE(View().IsChecked(2));

    // A click at the centre of row 0's check box cell checks that row.
    const QRect box = List().visualRect(List().model()->index(0, 0));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(View().IsChecked(0));

    List().MarkAll(true);
    const CDovaneView::CheckedCount checked = View().CountChecked();
    // Four rows are checked: the three items and the footer row at index 3.
    EXPECT_EQ(checked.count, 4);
    EXPECT_EQ(List().model()->index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    List().MarkAll(false);
    EXPECT_EQ(View().CountChecked().count, 0);
}

TEST_F(ResultListTest, ADraggedDividerStoresTheWidthAndAHiddenLinksColumnStaysShut)
{
    RunFruit();
    // A divider drag on Colour is stored in two places: the widths record and the view's column.
    List().horizontalHeader()->resizeSection(3, 123);
    EXPECT_EQ(View().Widths()[3].COL_SIZE, 123);
    EXPECT_EQ(View().Column(3).width, 123);

    // Hiding Links stores 0 in the setting and shrinks the section to 0. A drag to 40 is undone,
    // and the stored width stays kLinksColumnWidth, so showing the column again restores it.
    List().ToggleLinksColumn();
    EXPECT_FALSE(List().LinksShown());
    EXPECT_EQ(ReadUiSetting(kShowLinksSetting), 0);
    EXPECT_EQ(List().horizontalHeader()->sectionSize(1), 0);
    List().horizontalHeader()->resizeSection(1, 40);
    EXPECT_EQ(List().horizontalHeader()->sectionSize(1), 0)
        << "the hidden Links column cannot be opened";
    EXPECT_EQ(View().Widths()[1].COL_SIZE, kLinksColumnWidth);

    List().ToggleLinksColumn();
    EXPECT_TRUE(List().LinksShown());
    EXPECT_EQ(List().horizontalHeader()->sectionSize(1), kLinksColumnWidth);
}

TEST_F(ResultListTest, TheLinksColumnAtItsTwentyPixelsShowsTheStartOfYesAndNo)
{
    // A link from Apple to Plum gives Apple a link while Pear has none.
    Dataset().Exec("INSERT INTO Hyperlink (ITEM_ID, ITEM_LINK_ID) VALUES (" +
                   std::to_string(Dataset().ItemId("Apple")) + ", " +
                   std::to_string(Dataset().ItemId("Plum")) + ")");
    RunFruit();
    // White background with black text, so dark pixels are text.
    View().SetDefaultColours(RGB(255, 255, 255), RGB(0, 0, 0));
    ASSERT_EQ(List().horizontalHeader()->sectionSize(1), kLinksColumnWidth);
    const int apple = View().FindRowOfItem(Dataset().ItemId("Apple"));
    const int pear = View().FindRowOfItem(Dataset().ItemId("Pear"));
    EXPECT_EQ(ColumnTexts(1)[size_t(apple)], kLinksYes) << "a screen reader hears the whole word";
    const QImage picture = List().viewport()->grab().toImage();
    const auto linksCell = [&](int row) {
        return picture.copy(
            List().visualRect(List().model()->index(row, 1)).adjusted(0, 0, -1, -1));
    };
    // Counts the pixels darker than mid-grey, which is the ink drawn on the white background.
    const auto inked = [](const QImage& cell) {
        int dark = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                dark += qGray(cell.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(inked(linksCell(apple)), 0);
    EXPECT_NE(linksCell(apple), linksCell(pear))
        << "\"YES\" and \"NO\" begin differently; an ellipsis would not";
}

TEST_F(ResultListTest, TheHeaderMenuRestoresTheLinksColumnAndOpensFromTheKeyboard)
{
    RunFruit();
    List().setFocus();
    // The Menu key opens the header menu without a mouse.
    Press(Qt::Key_Menu);
    ASSERT_TRUE(List().HeaderMenu()->isVisible());
    QAction* restore = List().HeaderMenu()->actions().value(0);
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text().toStdString(), kRestoreLinksText);
    // The restore action is checked while Links is shown, so triggering it hides the column.
    EXPECT_TRUE(restore->isChecked());
    List().HeaderMenu()->hide();
    restore->trigger();
    EXPECT_FALSE(List().LinksShown());
    EXPECT_EQ(List().horizontalHeader()->sectionSize(1), 0);
}

TEST_F(ResultListTest, MovingAParameterColumnReSortsTheRowsByTheNewOrder)
{
    RunFruit();
    // Counts columnOrderChanged signals, one per move that the list accepts.
    QSignalSpy reordered(&List(), &CQueryContent::columnOrderChanged);
    // A header drag: Price to the first parameter place.
    QHeaderView* header = List().horizontalHeader();
    // Price is logical column 4; visual place 2 is the first one after the check box and Links
    // columns, so the order becomes Price, Weight, Colour and the rows re-sort by Price first.
    header->moveSection(header->visualIndex(4), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(reordered.count(), 1);
    EXPECT_EQ(View().CurrentOrder(), (PermutationOrder{4, 2, 3}));
    EXPECT_EQ(ShownTitles(), (Texts{"Links", "Price", "Weight", "Colour", "Item"}));
    EXPECT_EQ(ColumnTexts(5), (Texts{"Plum", "Pear", "Apple", "(Calculation)"}));

    // The keyboard: Ctrl+Right moves the current column one place right.
    List().setFocus();
    // Row 0, logical 4 is Price, now the first parameter; Ctrl+Right swaps it with Weight, giving
    // {2, 4, 3} and weight order again.
    List().setCurrentIndex(List().model()->index(0, 4));
    Press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(View().CurrentOrder(), (PermutationOrder{2, 4, 3}));
    EXPECT_EQ(ColumnTexts(5), (Texts{"Pear", "Apple", "Plum", "(Calculation)"}));

    // Fixed columns do not move: the Item column dragged in front snaps back.
    header->moveSection(header->visualIndex(5), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownTitles(), (Texts{"Links", "Weight", "Price", "Colour", "Item"}));
    EXPECT_EQ(reordered.count(), 2);
}

TEST_F(ResultListTest, WidthsSavedOnTheFirstFillComeBackByPosition)
{
    RunFruit();
    // The first fill has stored five width rows.
    ASSERT_EQ(Dataset().Count("Sizes"), 5);
    List().horizontalHeader()->resizeSection(2, 77);
    // The width of 77 for Weight is saved explicitly before the dataset is reopened.
    ASSERT_TRUE(View().SaveColumnWidths(queryId_));
    // A new list over a new model: the old list goes before the model it shows.
    list_.reset();
    Reopen();
    MakeList();
    RunFruit();
    // After the reopen the widths come back by column position: 77 for Weight, and the Links width
    // for Links.
    EXPECT_EQ(List().horizontalHeader()->sectionSize(2), 77);
    EXPECT_EQ(List().horizontalHeader()->sectionSize(1), kLinksColumnWidth);
}

TEST_F(ResultListTest, CellsArePaintedInTheColoursTheModelChooses)
{
    const COLORREF rowBackground = RGB(200, 30, 30);
    const COLORREF columnBackground = RGB(30, 200, 30);
    // One Colors row is keyed to Apple's item id and one to Price's parameter id, each with its
    // own background.
    Dataset().Exec("INSERT INTO Colors (OBJECT_TYPE, OBJECT_ID, COLOR_FG, COLOR_BG) VALUES (2, " +
                   std::to_string(Dataset().ItemId("Apple")) + ", 0, " +
                   std::to_string(rowBackground) + ")");
    Dataset().Exec("INSERT INTO Colors (OBJECT_TYPE, OBJECT_ID, COLOR_FG, COLOR_BG) VALUES (0, " +
                   std::to_string(Dataset().ParameterId("Price")) + ", 0, " +
                   std::to_string(columnBackground) + ")");
    RunFruit();
    View().SetDefaultColours(RGB(255, 255, 255), RGB(0, 0, 0));
    const QImage picture = List().viewport()->grab().toImage();
    // The grab is also saved under TAVRIN_BINARY_DIR for inspection.
    picture.save(
        QDir(qEnvironmentVariable("TAVRIN_BINARY_DIR")).filePath("result-list-colours.png"));
    // Samples a pixel two in from the cell's top-left corner, where the background is painted.
    const auto colourAt = [&](int row, int column) {
        const QRect cell = List().visualRect(List().model()->index(row, column));
        return picture.pixelColor(cell.left() + 2, cell.top() + 2);
    };
    const int apple = View().FindRowOfItem(Dataset().ItemId("Apple"));
    const int pear = View().FindRowOfItem(Dataset().ItemId("Pear"));
    EXPECT_EQ(colourAt(apple, 4), QColor(200, 30, 30)) << "the row's colours win over the column's";
    EXPECT_EQ(colourAt(pear, 4), QColor(30, 200, 30)) << "the column's colours";
    EXPECT_EQ(colourAt(pear, 3), QColor(255, 255, 255)) << "the query's defaults";
    EXPECT_EQ(colourAt(apple, 0), QColor(200, 30, 30))
        << "the check box cell takes the row's background";
}

}  // namespace

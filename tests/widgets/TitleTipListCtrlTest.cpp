// The title-tip list: fixed 20-pixel rows, the whole text of a clipped cell in the tip and for
// screen readers, F2 and Enter asking the host for its in-place editor, the delegate's frame.
#include "widgets/TitleTipListCtrl.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>

namespace {

// Too long for the value column of the 260-pixel list, yet short enough to fit once the list is
// widened to 1200 pixels.
const QString kLongText = "Quartz, rock crystal: a doubly terminated point from Minas Gerais";

// The fixture is a two-row, two-column model shown in the list. It is shown and exposed, so
// visualRect, tips and grabbed pixels use real geometry.
struct ValueGrid {
    // The model starts with zero rows and two columns; the constructor appends the rows.
    QStandardItemModel model{0, 2};
    CTitleTipListCtrl list;

    ValueGrid()
    {
        model.setHorizontalHeaderLabels({"Parameter", "Value"});
        model.appendRow({new QStandardItem("Mineral"), new QStandardItem(kLongText)});
        model.appendRow({new QStandardItem("Hardness"), new QStandardItem("7")});
        list.setModel(&model);
        list.setAccessibleName("Values");
        list.resize(260, 140);
        // With the first column fixed at 100 pixels, the rest of the width goes to the value
        // column, where the long text is clipped.
        list.setColumnWidth(0, 100);
        list.show();
        // Tests measure cells and grab pixels, which needs the window on screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // Rests the pointer on a cell: what the tip then shows ("" when none).
    QString TipOver(int row, int column)
    {
        // Any tip left from an earlier call is hidden and waited out first, otherwise isVisible
        // below could report that old tip.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = list.visualRect(model.index(row, column)).center();
        // A tool-tip help event is sent straight to the viewport at the cell centre, as a resting
        // pointer would cause. Its global position is mapped from the viewport.
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

}  // namespace

TEST(TitleTipListCtrl, RowsAreTwentyPixelsHighWithGridLinesAndWholeRowSelection)
{
    ValueGrid grid;
    EXPECT_EQ(grid.list.rowHeight(0), 20);
    EXPECT_EQ(grid.list.rowHeight(1), 20);
    EXPECT_TRUE(grid.list.showGrid());
    EXPECT_EQ(grid.list.selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST(TitleTipListCtrl, TheTipShowsTheWholeTextOfAClippedCellOnly)
{
    ValueGrid grid;
    // Row 0 holds kLongText in the value column, while row 1 holds only "7".
    EXPECT_TRUE(grid.list.IsTextClipped(grid.model.index(0, 1)));
    EXPECT_FALSE(grid.list.IsTextClipped(grid.model.index(1, 1)));
    EXPECT_EQ(grid.TipOver(0, 1), kLongText);
    EXPECT_EQ(grid.TipOver(1, 1), QString()) << "a text that fits has no tip";
    // "Mineral" fits its 100-pixel column, so it has no tip either.
    EXPECT_EQ(grid.TipOver(0, 0), QString());

    // Widened until the text fits, the cell has no tip any more.
    grid.list.resize(1200, 140);
    // processEvents lets the resize reach the column layout before clipping is measured again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.list.IsTextClipped(grid.model.index(0, 1)));
    EXPECT_EQ(grid.TipOver(0, 1), QString());

    // A tool tip of the model's own wins.
    grid.model.item(1, 0)->setToolTip("Mohs hardness");
    // The model's own tool tip shows even though "Hardness" fits its cell.
    EXPECT_EQ(grid.TipOver(1, 0), "Mohs hardness");
}

TEST(TitleTipListCtrl, AScreenReaderReadsTheWholeTextOfEveryCell)
{
    ValueGrid grid;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&grid.list);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Values");
    QAccessibleTableInterface* table = accessible->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    // The accessible name is the whole text, although the cell shows it clipped.
    EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), kLongText);
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), "Hardness");
}

TEST(TitleTipListCtrl, F2AndEnterAskForTheEditorOfTheCurrentCellWhichGoesOverTheCell)
{
    ValueGrid grid;
    QSignalSpy requested(&grid.list, &CTitleTipListCtrl::EditRequested);
    grid.list.setFocus();
    // Focus and current index are set first, so the keys reach the list and the request names this
    // cell.
    grid.list.setCurrentIndex(grid.model.index(1, 1));
    QTest::keyClick(&grid.list, Qt::Key_F2);
    QTest::keyClick(&grid.list, Qt::Key_Return);
    ASSERT_EQ(requested.count(), 2);
    // The signal's first argument is the model index of the current cell.
    EXPECT_EQ(requested[0][0].toModelIndex(), grid.model.index(1, 1));

    QTest::keyClick(&grid.list, Qt::Key_Up);
    // Key_Up moves the current cell to row 0; keypad Enter asks for the editor as Return does.
    QTest::keyClick(&grid.list, Qt::Key_Enter);
    ASSERT_EQ(requested.count(), 3);
    EXPECT_EQ(requested[2][0].toModelIndex().row(), 0) << "the arrow keys move the current row";

    auto* editor = new QLineEdit;
    // The asked width is 200. The checks below expect the height to come from the cell and the
    // width to be at least the asked one.
    grid.list.PlaceEditorOverCell(editor, grid.model.index(1, 1), QSize(200, 0));
    const QRect cell = grid.list.visualRect(grid.model.index(1, 1));
    EXPECT_EQ(editor->parentWidget(), grid.list.viewport());
    EXPECT_EQ(editor->geometry().topLeft(), cell.topLeft());
    EXPECT_EQ(editor->height(), cell.height());
    EXPECT_GE(editor->width(), 200) << "at least as wide as asked";
    EXPECT_TRUE(editor->isVisible());
}

TEST(TitleTipListCtrl, TheDelegateFramesACellInTheModelsFrameColour)
{
    ValueGrid grid;
    // Only cell (1,1) gets a frame colour. Cell (1,0) gets a plain background, so a frame can be
    // told apart from a fill.
    grid.model.item(1, 1)->setData(QColor(Qt::red), CTitleTipDelegate::FrameColourRole);
    grid.model.item(1, 0)->setBackground(QColor(0, 0, 255));
    QCoreApplication::processEvents();
    const QImage picture = grid.list.viewport()->grab().toImage();
    const QRect framed = grid.list.visualRect(grid.model.index(1, 1));
    // One pixel in from the left edge at mid-height lies on the frame, while the centre of the
    // cell does not.
    EXPECT_EQ(picture.pixelColor(framed.left() + 1, framed.center().y()), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(framed.center()), QColor(Qt::red)) << "only the frame";
    const QRect coloured = grid.list.visualRect(grid.model.index(1, 0));
    // A point just inside the top right corner lies in the background fill, clear of the grid line
    // and any frame.
    EXPECT_EQ(picture.pixelColor(coloured.right() - 3, coloured.top() + 3), QColor(0, 0, 255));
}

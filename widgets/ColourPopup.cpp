/*
 * Shows a pop-up grid of the named palette colours with a "More colours..." bar under it. One
 * current entry is tracked: an index into Palette(), kMoreEntry for the bar, or -1 for none. The
 * mouse and the arrow keys move it, and it is painted highlighted; the entry equal to the initial
 * colour gets a darker frame. Choosing a cell finishes at once, while choosing the bar hides the
 * pop-up and runs the colour dialog. Finish and closeEvent share finished_, so only the first
 * ending, whether a choice, Escape or a click outside, emits colourChosen or cancelled.
 */
#include "widgets/ColourPopup.h"

#include "platform/ColourDialog.h"
#include "platform/QtColour.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace {

constexpr int kCell = 20;   // one colour cell, pixels
constexpr int kMargin = 4;  // around the grid and between grid and "More colours..."
constexpr int kMoreHeight = 24;

}  // namespace

// The static list is built on the first call. Its order sets each colour's place in the grid,
// filled row by row, kColumns to a row.
const std::vector<CColourPopup::Entry>& CColourPopup::Palette()
{
    static const std::vector<Entry> palette{
        {RGB(0, 0, 0), "Black"},
        {RGB(153, 51, 0), "Brown"},
        {RGB(51, 51, 0), "Olive Green"},
        {RGB(0, 51, 0), "Dark Green"},
        {RGB(0, 51, 102), "Dark Teal"},
        {RGB(0, 0, 128), "Dark Blue"},
        {RGB(51, 51, 153), "Indigo"},
        {RGB(51, 51, 51), "Gray-80%"},
        {RGB(128, 0, 0), "Dark Red"},
        {RGB(255, 102, 0), "Orange"},
        {RGB(128, 128, 0), "Dark Yellow"},
        {RGB(0, 128, 0), "Green"},
        {RGB(0, 128, 128), "Teal"},
        {RGB(0, 0, 255), "Blue"},
        {RGB(102, 102, 153), "Blue-Gray"},
        {RGB(128, 128, 128), "Gray-50%"},
        {RGB(255, 0, 0), "Red"},
        {RGB(255, 153, 0), "Light Orange"},
        {RGB(153, 204, 0), "Lime"},
        {RGB(51, 153, 102), "Sea Green"},
        {RGB(51, 204, 204), "Aqua"},
        {RGB(51, 102, 255), "Light Blue"},
        {RGB(128, 0, 128), "Violet"},
        {RGB(153, 153, 153), "Gray-40%"},
        {RGB(255, 0, 255), "Pink"},
        {RGB(255, 204, 0), "Gold"},
        {RGB(255, 255, 0), "Yellow"},
        {RGB(0, 255, 0), "Bright Green"},
        {RGB(0, 255, 255), "Turquoise"},
        {RGB(0, 204, 255), "Sky Blue"},
        {RGB(153, 51, 102), "Plum"},
        {RGB(192, 192, 192), "Gray-25%"},
        {RGB(255, 153, 204), "Rose"},
        {RGB(255, 204, 153), "Tan"},
        {RGB(255, 255, 153), "Light Yellow"},
        {RGB(204, 255, 204), "Light Green"},
        {RGB(204, 255, 255), "Light Turquoise"},
        {RGB(153, 204, 255), "Pale Blue"},
        {RGB(204, 153, 255), "Lavender"},
        {RGB(255, 255, 255), "White"},
    };
    return palette;
}

CColourPopup::CColourPopup(const QPoint& topLeft, COLORREF initial, QWidget* parent)
    : QWidget(parent, Qt::Popup), initial_(initial)
{
    // The pop-up deletes itself once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Mouse tracking sends moves without a pressed button to mouseMoveEvent, which drives the
    // hover highlight.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const auto& palette = Palette();
    // If the initial colour appears more than once, the loop leaves the last matching index.
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i].colour == initial)
            initialEntry_ = int(i);
    current_ = initialEntry_;

    // Adding kColumns - 1 before dividing rounds up, so a partly filled last row still gets its
    // height. The height holds three margins: above the grid, between grid and bar, and below the
    // bar.
    const int rows = int((palette.size() + kColumns - 1) / kColumns);
    setFixedSize(2 * kMargin + kColumns * kCell, 3 * kMargin + rows * kCell + kMoreHeight);

    // Right and bottom are clamped first, then left and top, so a pop-up larger than the screen
    // keeps its top-left corner visible. For example, a pop-up 170 pixels wide at x 1900, on an
    // area ending at 1919, has its right edge at 2069 and moves left to 1750.
    QRect place(topLeft, size());
    // screenAt gives no screen for a point outside every screen; the position is then used
    // unclamped.
    if (QScreen* screen = QGuiApplication::screenAt(topLeft)) {
        const QRect area = screen->availableGeometry();
        place.moveRight(std::min(place.right(), area.right()));
        place.moveBottom(std::min(place.bottom(), area.bottom()));
        place.moveLeft(std::max(place.left(), area.left()));
        place.moveTop(std::max(place.top(), area.top()));
    }
    move(place.topLeft());
}

QRect CColourPopup::CellRect(int index) const
{
    // The column is index % kColumns and the row is index / kColumns, offset by the margin.
    return QRect(kMargin + (index % kColumns) * kCell, kMargin + (index / kColumns) * kCell, kCell,
                 kCell);
}

QRect CColourPopup::MoreRect() const
{
    // The bar spans the width inside the margins, one margin above the bottom edge.
    return QRect(kMargin, height() - kMargin - kMoreHeight, width() - 2 * kMargin, kMoreHeight);
}

int CColourPopup::EntryAt(const QPoint& point) const
{
    // The bar is tested first. A point in the margins or outside both gives -1.
    if (MoreRect().contains(point))
        return kMoreEntry;
    for (int i = 0; i < int(Palette().size()); ++i)
        if (CellRect(i).contains(point))
            return i;
    return -1;
}

void CColourPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const auto& entries = Palette();
    for (int i = 0; i < int(entries.size()); ++i) {
        const QRect cell = CellRect(i);
        // The current entry gets the highlight frame. The initial entry gets a dark frame unless
        // it is also current.
        if (i == current_ || i == initialEntry_) {
            painter.setPen(i == current_ ? palette().color(QPalette::Highlight)
                                         : palette().color(QPalette::Dark));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        // The swatch is inset 3 pixels so the cell frame stays visible around it.
        const QRect swatch = cell.adjusted(3, 3, -3, -3);
        painter.fillRect(swatch, ToQColor(entries[i].colour));
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    const QRect more = MoreRect();
    // When the bar is current, it is filled with the highlight and its text drawn in the
    // highlighted-text colour.
    if (current_ == kMoreEntry) {
        painter.fillRect(more, palette().highlight());
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.drawText(more, Qt::AlignCenter, tr("More colours..."));
}

void CColourPopup::SetCurrent(int entry)
{
    // The early return skips the repaint and a repeated colourHovered while the pointer moves
    // within one cell.
    if (entry == current_)
        return;
    current_ = entry;
    update();
    // Only palette cells get a tip and a colourHovered; the bar and -1 clear the tip.
    if (entry >= 0) {
        setToolTip(QString::fromLatin1(Palette()[entry].name));
        emit colourHovered(Palette()[entry].colour);
    } else {
        setToolTip(QString());
    }
}

void CColourPopup::MoveCurrent(int dx, int dy)
{
    const int count = int(Palette().size());
    // From the bar, Up goes to index count - kColumns; any other arrow goes to entry 0.
    if (current_ == kMoreEntry) {
        SetCurrent(dy < 0 ? count - kColumns : 0);
        return;
    }
    // With no entry current, any arrow starts at entry 0.
    if (current_ < 0) {
        SetCurrent(0);
        return;
    }
    // Sideways moves wrap through the whole palette, so Left on entry 0 gives -1, then count - 1.
    // Up or Down past either end goes to the bar.
    int next = current_ + dx + dy * kColumns;
    if (dx != 0)
        next = (next + count) % count;
    if (next >= count)
        next = kMoreEntry;
    else if (next < 0)
        next = kMoreEntry;
    SetCurrent(next);
}

void CColourPopup::mouseMoveEvent(QMouseEvent* event)
{
    // Hovering a margin sets -1, which clears the highlight and the tip.
    SetCurrent(EntryAt(event->position().toPoint()));
}

void CColourPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int entry = EntryAt(event->position().toPoint());
    // A release over a margin chooses nothing and leaves the pop-up open.
    if (entry != -1)
        Choose(entry);
}

void CColourPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: MoveCurrent(-1, 0); break;
    case Qt::Key_Right: MoveCurrent(1, 0); break;
    case Qt::Key_Up: MoveCurrent(0, -1); break;
    case Qt::Key_Down: MoveCurrent(0, 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter or Space with no current entry does nothing.
        if (current_ != -1)
            Choose(current_);
        break;
    case Qt::Key_Escape: Finish(false, 0); break;
    // Other keys go to the base class.
    default: QWidget::keyPressEvent(event); break;
    }
}

void CColourPopup::Choose(int entry)
{
    if (entry >= 0) {
        Finish(true, Palette()[entry].colour);
        return;
    }
    // The dialog is modal over the program: the pop-up goes first so it does not take the input
    // (hiding is not closing, so this is no cancel).
    hide();
    // The dialog starts from the initial colour and writes the picked one back. When it is
    // cancelled, Finish emits cancelled.
    uint32_t colour = initial_;
    const bool chosen = ChooseColour(colour, parentWidget());
    Finish(chosen, colour);
}

void CColourPopup::Finish(bool chosen, COLORREF colour)
{
    // The guard makes a second Finish a no-op, so only one ending signal is sent.
    if (finished_)
        return;
    finished_ = true;
    if (chosen)
        emit colourChosen(colour);
    else
        emit cancelled();
    // close reaches closeEvent, which sees finished_ already set and emits nothing more.
    close();
}

void CColourPopup::closeEvent(QCloseEvent* event)
{
    // A click outside closes a pop-up by itself: that is a cancel.
    if (!finished_) {
        finished_ = true;
        emit cancelled();
    }
    QWidget::closeEvent(event);
}

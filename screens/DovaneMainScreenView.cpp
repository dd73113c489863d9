/*
 * Gives the start screen its frame settings, the main frame menu with no title suffix, no help
 * topic, no tool bar and the hidden save command, and paints its empty page: the program's mark
 * faint in the middle with the program's name in bold, spaced letters under it.
 */
#include "screens/DovaneMainScreenView.h"

#include "screens/CommandIds.h"

#include <QIcon>
#include <QPainter>

namespace {
ScreenInfo StartScreenInfo()
{
    return {IDR_MAINFRAME, QString(), {}, ScreenToolBar::None, ID_SAVE_HIDDEN};
}
}  // namespace

CDovaneMainScreenView::CDovaneMainScreenView(QWidget* parent)
    : CDovaneScreenView(StartScreenInfo(), parent)
{}

void CDovaneMainScreenView::paintEvent(QPaintEvent*)
{
    // The program's mark, faint, in the middle of the empty page.
    QPainter painter(this);
    // The opacity set here applies to the name drawn below as well as to the mark.
    painter.setOpacity(0.18);
    const QPixmap mark = QIcon(QStringLiteral(":/images/tavrin.svg")).pixmap(96, 96);
    // The mark is raised 24 pixels so that it and the 40-pixel text band under it sit nearer the
    // middle together.
    const QPoint at((width() - mark.width()) / 2, (height() - mark.height()) / 2 - 24);
    painter.drawPixmap(at, mark);
    QFont title = font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 2);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    painter.setFont(title);
    painter.drawText(QRect(0, at.y() + mark.height() + 8, width(), 40), Qt::AlignHCenter,
                     QStringLiteral("TAVRIN"));
}

/*
 * Paints a ruler strip beside the page view. Each paint reads the client view's device conversion
 * and the viewport's position, then steps through ticks from position 0 until one falls past the
 * strip's end. It draws longer marks at halves and wholes and numbers each whole centimetre or
 * inch. SetInches switches the unit and repaints, and nothing else is stored, so the scale follows
 * zoom and scroll on every repaint.
 */
#include "moxprint/preview/PreviewRuler.h"

#include "moxprint/preview/PreviewClient.h"

#include <QPainter>

MoxRuler::MoxRuler(Qt::Orientation orientation, MoxPreviewClient& client, QWidget* parent)
    : QWidget(parent), orientation_(orientation), client_(client)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    setAccessibleName(orientation == Qt::Horizontal ? QStringLiteral("Horizontal ruler")
                                                    : QStringLiteral("Vertical ruler"));
}

void MoxRuler::SetInches(bool inches)
{
    inches_ = inches;
    update();
}

void MoxRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(250, 250, 240));
    painter.setPen(QColor(96, 96, 96));
    const bool horizontal = orientation_ == Qt::Horizontal;
    const DeviceConversion conversion = client_.Conversion();
    // The ruler starts where the view's viewport starts.
    const QPoint viewport = client_.viewport()->mapTo(parentWidget(), QPoint(0, 0));
    const QPoint mine = mapTo(parentWidget(), QPoint(0, 0));
    // Offset in pixels from the ruler's own origin to the viewport's, so that position 0 of the
    // conversion lands under the viewport's left or top edge.
    const double shift = horizontal ? viewport.x() - mine.x() : viewport.y() - mine.y();
    const double tick = inches_ ? 25.4 : 10.0;  // 0.1 mm per small tick
    const int perLabel = 10;
    const double length = horizontal ? width() : height();
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    // The loop ends at the first tick past the strip. Below 2 px per tick, the step at its end
    // moves i to the next multiple of 5 minus 1, and ++i lands on it (0 → 5 → 10), so only half
    // and whole marks are drawn.
    for (int i = 0;; ++i) {
        const double tenths = i * tick;
        const double at = shift + (horizontal ? conversion.X(tenths) : conversion.Y(tenths));
        if (at > length)
            break;
        // Ticks before the strip's start are skipped but still counted, so the numbers stay tied
        // to the sheet.
        if (at < 0)
            continue;
        const bool labelled = i % perLabel == 0;
        // Tick lengths are 10 px at each whole unit (i = 0, 10, 20…), 6 px at each half (i = 5,
        // 15…) and 3 px otherwise.
        const int size = labelled ? 10 : (i % 5 == 0 ? 6 : 3);
        if (horizontal)
            painter.drawLine(QPointF(at, kThickness - size), QPointF(at, kThickness));
        else
            painter.drawLine(QPointF(kThickness - size, at), QPointF(kThickness, at));
        if (labelled && i > 0) {
            const QString label = QString::number(i / perLabel);
            if (horizontal)
                painter.drawText(QPointF(at + 2, 10), label);
            else
                painter.drawText(QPointF(2, at + 10), label);
        }
        // Ticks too dense to tell apart are left out at small zooms.
        if (conversion.LengthX(tick) < 2 && i % 5 != 4)
            i += 4 - i % 5;
    }
}

#include "moxprint/preview/PreviewClient.h"

#include "moxprint/core/MoxDocument.h"
#include "moxprint/preview/PreviewFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kPaperMargin = 12;  // pixels of grey around the sheet with paper view
constexpr int kShadow = 2;
constexpr int kLineStep = 20;  // pixels of a scroll line
constexpr double kWheelZoomStep = 0.1;

}  // namespace

MoxPreviewClient::MoxPreviewClient(MoxDocument& document, RFrameWindow& frame)
    : QAbstractScrollArea(&frame), document_(document), frame_(frame)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Page"));
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
}

double MoxPreviewClient::DotsPerInch() const
{
    const int dpi = viewport()->logicalDpiX();
    return dpi > 0 ? dpi : 96;
}

QSizeF MoxPreviewClient::PageSizeInPixels() const
{
    const DeviceConversion unit =
        DeviceConversion::For(DotsPerInch(), DotsPerInch(), document_.scale.zoom);
    const QSize sheet = frame_.VisibleSheet();
    return {unit.LengthX(sheet.width()), unit.LengthX(sheet.height())};
}

QRectF MoxPreviewClient::SheetRect() const
{
    const int margin = document_.options.paperView ? kPaperMargin : 0;
    const QSizeF size = PageSizeInPixels();
    double left = margin - horizontalScrollBar()->value();
    // A sheet narrower than the view is centred.
    const double spare = viewport()->width() - (size.width() + 2 * margin);
    if (spare > 0)
        left += spare / 2;
    return {left, double(margin - verticalScrollBar()->value()), size.width(), size.height()};
}

DeviceConversion MoxPreviewClient::Conversion() const
{
    DeviceConversion conversion =
        DeviceConversion::For(DotsPerInch(), DotsPerInch(), document_.scale.zoom);
    const QRectF sheet = SheetRect();
    conversion.offsetX = sheet.left();
    conversion.offsetY = sheet.top();
    return conversion;
}

void MoxPreviewClient::UpdateScrollRanges()
{
    const int margin = document_.options.paperView ? kPaperMargin : 0;
    const QSizeF size = PageSizeInPixels();
    const int width = int(std::ceil(size.width())) + 2 * margin + kShadow;
    const int height = int(std::ceil(size.height())) + 2 * margin + kShadow;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    const Qt::ScrollBarPolicy policy =
        document_.options.previewWithScrollers ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    viewport()->update();
}

void MoxPreviewClient::ScrollByKeyFunction(int function)
{
    if (!document_.options.previewWithScrollers)
        return;
    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    switch (function) {
    case 0: horizontal->setValue(horizontal->value() - horizontal->singleStep()); break;
    case 1: horizontal->setValue(horizontal->value() - horizontal->pageStep()); break;
    case 2: horizontal->setValue(horizontal->value() + horizontal->singleStep()); break;
    case 3: horizontal->setValue(horizontal->value() + horizontal->pageStep()); break;
    case 4: vertical->setValue(vertical->value() - vertical->singleStep()); break;
    case 5: vertical->setValue(vertical->value() - vertical->pageStep()); break;
    case 6: vertical->setValue(vertical->value() + vertical->singleStep()); break;
    case 7: vertical->setValue(vertical->value() + vertical->pageStep()); break;
    case 8: vertical->setValue(vertical->minimum()); break;
    case 9: vertical->setValue(vertical->maximum()); break;
    default: break;
    }
}

void MoxPreviewClient::ScrollToTop()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void MoxPreviewClient::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const bool paperView = document_.options.paperView != 0;
    painter.fillRect(event->rect(), paperView ? QColor(128, 128, 128) : QColor(Qt::white));
    const QRectF sheet = SheetRect();
    if (paperView) {
        painter.fillRect(sheet.translated(kShadow, kShadow), Qt::black);
        painter.fillRect(sheet, Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(sheet.adjusted(-1, -1, 0, 0));
    }
    const DeviceConversion conversion = Conversion();
    const QSize size = frame_.VisibleSheet();
    const bool grid = document_.options.gridVisible != 0;
    if (grid && document_.options.gridMode == 0)
        PaintGrid(painter, conversion, size.width(), size.height());
    painter.save();
    painter.setClipRect(sheet);
    PaintOptions options;
    // Objects that reach into the repainted area, with 3 units of slack for pens.
    const double slack = conversion.LengthX(3);
    options.area = QRectF(event->rect()).adjusted(-slack, -slack, slack, slack);
    frame_.WithVisiblePage(
        [&](const MoxPage& page) { PaintPage(painter, page, conversion, options); });
    painter.restore();
    if (grid && document_.options.gridMode != 0)
        PaintGrid(painter, conversion, size.width(), size.height());
}

void MoxPreviewClient::PaintGrid(QPainter& painter, const DeviceConversion& conversion, int width,
                                 int height) const
{
    constexpr int kCentimetre = 100;
    painter.save();
    painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
    for (int x = kCentimetre; x < width; x += kCentimetre)
        painter.drawLine(QPointF(conversion.X(x), conversion.Y(0)),
                         QPointF(conversion.X(x), conversion.Y(height)));
    for (int y = kCentimetre; y < height; y += kCentimetre)
        painter.drawLine(QPointF(conversion.X(0), conversion.Y(y)),
                         QPointF(conversion.X(width), conversion.Y(y)));
    painter.restore();
}

void MoxPreviewClient::keyPressEvent(QKeyEvent* event)
{
    if (!frame_.HandleKey(event->key(), event->modifiers()))
        QAbstractScrollArea::keyPressEvent(event);
}

void MoxPreviewClient::mousePressEvent(QMouseEvent* event)
{
    // The click that activates an inactive window only activates it.
    if (!window()->isActiveWindow()) {
        window()->activateWindow();
        setFocus(Qt::MouseFocusReason);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (!document_.options.mouseScaling)
        return;
    if (event->button() == Qt::LeftButton)
        frame_.Command(CmdZoomIn);
    else if (event->button() == Qt::RightButton)
        frame_.Command(CmdZoomOut);
}

void MoxPreviewClient::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const double notches = event->angleDelta().y() / 120.0;
        frame_.SetZoom(document_.scale.zoom + notches * kWheelZoomStep);
        event->accept();
        return;
    }
    if (document_.options.previewWithScrollers)
        QAbstractScrollArea::wheelEvent(event);
}

void MoxPreviewClient::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void MoxPreviewClient::scrollContentsBy(int, int)
{
    viewport()->update();
    frame_.UpdateRulers();
}

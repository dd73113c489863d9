// The page view of the preview: one page of the document at the preview's zoom, inside scroll
// bars. With paper view the sheet lies on grey with a black border and a shadow; the grid
// (dotted grey lines every 1 cm) is drawn behind the objects in grid mode 0 and in front in
// mode 1. Pages are painted through PagePainter at the screen's resolution, so the preview
// shows the glyph positions the layout computed, as printing and RenderPageImage do.
#pragma once

#include "moxprint/core/PagePainter.h"

#include <QAbstractScrollArea>

struct MoxDocument;
class RFrameWindow;

class MoxPreviewClient : public QAbstractScrollArea {
    Q_OBJECT
public:
    MoxPreviewClient(MoxDocument& document, RFrameWindow& frame);

    // The conversion from the visible page's 0.1 mm to viewport pixels at the current zoom and
    // scroll position.
    DeviceConversion Conversion() const;
    double DotsPerInch() const;
    // Recomputes the scroll ranges for the page size at the current zoom.
    void UpdateScrollRanges();
    // The scroll functions of the key table (0 .. 9).
    void ScrollByKeyFunction(int function);
    void ScrollToTop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF PageSizeInPixels() const;
    QRectF SheetRect() const;
    void PaintGrid(QPainter& painter, const DeviceConversion& conversion, int width,
                   int height) const;

    MoxDocument& document_;
    RFrameWindow& frame_;
};

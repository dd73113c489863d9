// A ruler beside the preview's page view: 25 pixels, with a scale in centimetres (ticks every
// millimetre) or inches (ticks every tenth), counted from the sheet's edge and following the
// view's zoom and scroll position.
#pragma once

#include <QWidget>

class MoxPreviewClient;

class MoxRuler : public QWidget {
public:
    static constexpr int kThickness = 25;

    MoxRuler(Qt::Orientation orientation, MoxPreviewClient& client, QWidget* parent);
    void SetInches(bool inches);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    MoxPreviewClient& client_;
    bool inches_ = false;
};

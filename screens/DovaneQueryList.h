// CDovaneQueryList: the condition grid of the Query editor, one row per condition with the
// columns "Parameter", "Value" and "Formula". The Value cell ends in a small button (its right
// kButtonSize pixels, vertically centred) that opens the condition's value dialog; a click there,
// or F2 / Enter on a row (but F2 on a Formula cell), asks for that dialog (ValueEditRequested). A click on a Formula cell,
// or F2 on it, asks for the formula editor (FormulaEditRequested). The host decides which rows
// take a formula.
#pragma once

#include "widgets/TitleTipListCtrl.h"

class CDovaneQueryList : public CTitleTipListCtrl {
    Q_OBJECT

public:
    enum Column { ColParameter = 0, ColValue = 1, ColFormula = 2 };
    static constexpr int kButtonSize = 16;

    explicit CDovaneQueryList(QWidget* parent = nullptr);

    // The Value cell's button of `row`, in viewport coordinates.
    QRect ValueButtonRect(int row) const;

signals:
    void ValueEditRequested(int row);
    void FormulaEditRequested(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

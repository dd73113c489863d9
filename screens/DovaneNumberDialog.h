// CDovaneNumberDialog: the "Values" dialog of a Numeric condition: an operation and one number,
// or two for the between operation (the only one that enables "Second:"). Numbers are shown with
// the parameter's decimals and typed into numbers-only boxes; an empty box counts as 0. OK writes
// the operation and both numbers into the condition, which then restricts the result. "All but
// these" negates the condition (its ALL_BUT flag): the result keeps the items it does not match.
#pragma once

#include "query/QueryStore.h"

#include <QDialog>

class CDovaneValueEditBox;
class QCheckBox;
class QComboBox;
class QLabel;

class CDovaneNumberDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int32_t kBetweenOperation = 14;

    // `precision`: the decimals of the condition's parameter.
    CDovaneNumberDialog(CDovaneQuery& store, tagCONDITION& condition, int precision,
                        QWidget* parent = nullptr);

    void accept() override;

    QComboBox* OperationCombo() const { return operation_; }
    CDovaneValueEditBox* FirstEdit() const { return first_; }
    CDovaneValueEditBox* SecondEdit() const { return second_; }
    QLabel* SecondLabel() const { return secondLabel_; }
    QCheckBox* AllButBox() const { return allBut_; }

private:
    void OnOperationChanged();
    int32_t ChosenOperation() const;

    tagCONDITION& condition_;
    QComboBox* operation_;
    CDovaneValueEditBox* first_;
    CDovaneValueEditBox* second_;
    QLabel* secondLabel_;
    QCheckBox* allBut_;
};

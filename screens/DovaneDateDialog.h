// CDovaneDateDialog: the "Values" dialog of a Date/Time condition: an operation and one date, or
// two for the between operation (the only one that enables "Second:"). Dates are shown in the
// user's short date format, an unset one as today; they are typed (the short date format or ISO,
// store/DateInput.h) or picked in the calendar dialog behind the button next to each. OK writes
// the operation and both dates into the condition; a typed text that is not a date is refused
// with one message naming its field, and the dialog stays open. "All but these" negates the
// condition (its ALL_BUT flag).
#pragma once

#include "query/QueryStore.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDovaneDateDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int32_t kBetweenOperation = 15;

    CDovaneDateDialog(CDovaneQuery& store, tagCONDITION& condition, QWidget* parent = nullptr);

    // The calendar for the first (`second` false) or the second date.
    void ChooseDateFor(bool second);
    void accept() override;

    QComboBox* OperationCombo() const { return operation_; }
    QLineEdit* FirstText() const { return first_; }
    QLineEdit* SecondText() const { return second_; }
    QLabel* SecondLabel() const { return secondLabel_; }
    QPushButton* FirstButton() const { return firstButton_; }
    QPushButton* SecondButton() const { return secondButton_; }
    QCheckBox* AllButBox() const { return allBut_; }

private:
    void OnOperationChanged();
    int32_t ChosenOperation() const;
    void ShowDates();
    // The date typed in `box`, read for the field `field`; false after the refusal was shown.
    bool TakeTypedDate(QLineEdit* box, const QString& field, QDate& date);

    tagCONDITION& condition_;
    QDate firstDate_;  // null: not set
    QDate secondDate_;
    QComboBox* operation_;
    QLineEdit* first_;
    QLineEdit* second_;
    QLabel* secondLabel_;
    QPushButton* firstButton_;
    QPushButton* secondButton_;
    QCheckBox* allBut_;
};

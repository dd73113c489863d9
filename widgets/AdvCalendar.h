// CAdvCalendar: a modal month calendar. It opens on the date it is given (today by default),
// shows one month with the week numbers, and returns the chosen date on OK. A double click or
// Enter on a day chooses it; "Today" goes back to the current date.
//
// The "Date:" box under the month shows the chosen day and takes a typed one (the short date
// format or ISO, store/DateInput.h): a date that reads moves the month to it, and OK refuses a
// text that is not a date with one message naming the field, keeping the dialog open.
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLineEdit;

class CAdvCalendar : public QDialog {
    Q_OBJECT

public:
    explicit CAdvCalendar(QWidget* parent = nullptr, const QDate& start = QDate::currentDate(),
                          const QString& caption = tr("Calendar"));

    QDate SelectedDate() const;
    void SetSelectedDate(const QDate& date);
    QCalendarWidget* Calendar() const { return calendar_; }
    QLineEdit* DateText() const { return dateText_; }

    // The name a refused date's message gives the field ("Date" unless set).
    void SetFieldName(const QString& name) { fieldName_ = name; }

    void accept() override;

private:
    void ShowChosenDate();
    void FollowTypedDate(const QString& text);

    QCalendarWidget* calendar_;
    QLineEdit* dateText_;
    QString fieldName_;
};

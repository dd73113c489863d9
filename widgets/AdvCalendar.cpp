/*
 * Implements the calendar dialog: a month grid with ISO week numbers, a date field under it, and
 * OK, Cancel and Today buttons. Grid and field follow each other both ways. A change of the
 * selected day rewrites the field in the typing format. An edited text that reads as a date moves
 * the grid with its signals blocked, so the typed text stays as typed. accept reads the field, not
 * the grid; a text that is no date brings one warning and keeps the dialog open with that text
 * selected.
 */
#include "widgets/AdvCalendar.h"

#include "platform/MessageBox.h"
#include "store/DateInput.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CAdvCalendar::CAdvCalendar(QWidget* parent, const QDate& start, const QString& caption)
    : QDialog(parent), calendar_(new QCalendarWidget(this)), dateText_(new QLineEdit(this)),
      fieldName_(tr("Date"))
{
    setWindowTitle(caption);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar_->setFirstDayOfWeek(QLocale::system().firstDayOfWeek());
    // An invalid start date falls back to today.
    SetSelectedDate(start.isValid() ? start : QDate::currentDate());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* today = buttons->addButton(tr("&Today"), QDialogButtonBox::ResetRole);
    connect(today, &QPushButton::clicked, this, [this] { SetSelectedDate(QDate::currentDate()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click (or Enter) on a day chooses it at once.
    connect(calendar_, &QCalendarWidget::activated, this, [this] {
        ShowChosenDate();  // the day chosen wins over a text typed before
        accept();
    });
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &CAdvCalendar::ShowChosenDate);
    connect(dateText_, &QLineEdit::textEdited, this, &CAdvCalendar::FollowTypedDate);
    // The field is filled once for the starting date, because selectionChanged was connected only
    // after the first SetSelectedDate.
    ShowChosenDate();

    auto* typed = new QFormLayout;
    typed->addRow(tr("&Date:"), dateText_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    layout->addLayout(typed);
    layout->addWidget(buttons);
    calendar_->setFocus();
}

QDate CAdvCalendar::SelectedDate() const { return calendar_->selectedDate(); }

void CAdvCalendar::SetSelectedDate(const QDate& date)
{
    calendar_->setSelectedDate(date);
    // Turning the page makes the shown month follow the date even when it lies outside the month
    // on display.
    calendar_->setCurrentPage(date.year(), date.month());
}

void CAdvCalendar::ShowChosenDate()
{
    const AutomationDate chosen = AutomationDate::FromQDate(calendar_->selectedDate());
    dateText_->setText(QString::fromStdString(FormatDateForTyping(chosen)));
}

// A typed text that reads as a date moves the month to it; the text itself stays as typed.
void CAdvCalendar::FollowTypedDate(const QString& text)
{
    const TypedDate typed = ReadTypedDate(text.toStdString());
    if (!typed.IsDate())
        return;
    // With the calendar's signals blocked, selectionChanged cannot rewrite the text while it is
    // being typed.
    const QSignalBlocker keepText(calendar_);
    SetSelectedDate(typed.date.ToQDate());
}

void CAdvCalendar::accept()
{
    const std::string text = dateText_->text().toStdString();
    const TypedDate typed = ReadTypedDate(text);
    if (!typed.IsDate()) {
        MessageBox(NotADateMessage(fieldName_.toStdString(), text), {}, MB_OK | MB_ICONWARNING,
                   this);
        dateText_->setFocus(Qt::OtherFocusReason);
        dateText_->selectAll();
        return;
    }
    // The parsed date goes into the grid before closing, so SelectedDate returns what the field
    // held.
    SetSelectedDate(typed.date.ToQDate());
    QDialog::accept();
}

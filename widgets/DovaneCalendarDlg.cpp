/*
 * Opens the date dialog through ChooseDate, which answers from the newest live ScriptedCalendar
 * when one exists, passing it the start already resolved to today. Scripted calendars nest through
 * g_scripted and previous_: each constructor makes itself current and its destructor restores the
 * one before, so they must end in reverse order.
 */
#include "widgets/DovaneCalendarDlg.h"

namespace {

ScriptedCalendar* g_scripted = nullptr;

QDate StartOrToday(const QDate& start) { return start.isValid() ? start : QDate::currentDate(); }

}  // namespace

CDovaneCalendarDlg::CDovaneCalendarDlg(QWidget* parent, const QDate& start, const QString& field)
    : CAdvCalendar(parent, StartOrToday(start), tr("Date"))
{
    if (!field.isEmpty())
        SetFieldName(field);
}

std::optional<QDate> ChooseDate(QWidget* parent, const QDate& start, const QString& field)
{
    if (g_scripted)
        return g_scripted->Respond(StartOrToday(start));
    CDovaneCalendarDlg dialog(parent, start, field);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.SelectedDate();
}

ScriptedCalendar::ScriptedCalendar() : previous_(g_scripted) { g_scripted = this; }

ScriptedCalendar::~ScriptedCalendar() { g_scripted = previous_; }

std::optional<QDate> ScriptedCalendar::Respond(const QDate& start)
{
    starts_.push_back(start);
    // Once the prepared answers run out, each further call still records its start and answers
    // Cancel.
    if (answers_.empty())
        return std::nullopt;
    const std::optional<QDate> answer = answers_.front();
    answers_.pop_front();
    return answer;
}

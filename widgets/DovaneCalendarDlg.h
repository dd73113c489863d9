// CDovaneCalendarDlg: the calendar dialog ("Date") of the date condition dialog, the item value
// grid and the result list: the month calendar with OK and Cancel, opened on the date it is
// given (today when that is not set), returning the chosen date on OK.
//
// Hosts open it through ChooseDate, which tests answer with ScriptedCalendar instead of a modal
// dialog (as platform/MessageBox does for messages).
#pragma once

#include "widgets/AdvCalendar.h"

#include <QDate>

#include <deque>
#include <optional>
#include <vector>

class CDovaneCalendarDlg : public CAdvCalendar {
    Q_OBJECT

public:
    // A null or invalid `start` opens on today. `field` names the date field in the message of a
    // typed text that is not a date ("Date" when empty).
    explicit CDovaneCalendarDlg(QWidget* parent = nullptr, const QDate& start = QDate(),
                                const QString& field = QString());
};

// Shows the calendar dialog on `start` (today when null) for the date field named `field`; the
// chosen or typed date, or nothing on Cancel.
std::optional<QDate> ChooseDate(QWidget* parent, const QDate& start,
                                const QString& field = QString());

// Replaces the dialog for as long as it lives: records the start dates and answers with the
// prepared dates in order (nullopt: Cancel), then Cancel.
class ScriptedCalendar {
public:
    ScriptedCalendar();
    ~ScriptedCalendar();
    ScriptedCalendar(const ScriptedCalendar&) = delete;
    ScriptedCalendar& operator=(const ScriptedCalendar&) = delete;

    void Answer(std::optional<QDate> date) { answers_.push_back(date); }
    const std::vector<QDate>& StartDates() const { return starts_; }

private:
    friend std::optional<QDate> ChooseDate(QWidget*, const QDate&, const QString&);
    std::optional<QDate> Respond(const QDate& start);

    std::deque<std::optional<QDate>> answers_;
    std::vector<QDate> starts_;
    ScriptedCalendar* previous_ = nullptr;
};

/*
 * Converts between automation dates, doubles that count days from 1899-12-30 with the time of day
 * as the fraction, and calendar parts, QDate and QDateTime. Every conversion from a date first
 * checks the parts with IsPossibleDate, then counts days with DaysFromCivil and subtracts
 * kEpochDays. ToParts reverses this through CivilFromDays. Each value carries a status of Valid,
 * Invalid or Null, and only a Valid one converts back; the others yield false or an empty QDate or
 * QDateTime.
 */
#include "store/AutomationDate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

constexpr int64_t kMillisPerDay = 86'400'000;

// Days from 1970-01-01 of a proleptic Gregorian date (valid for any year).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the end of the shifted year. For 1970-01-01: year 1969, era 4, yearOfEra 369,
    // dayOfYear 306, dayOfEra 135080, and 584388 + 135080 - 719468 = 0.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

// Reverses DaysFromCivil. Day 0 gives back 1970-01-01, and a negative count gives a date before
// 1970.
void CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = static_cast<int>(static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2));
}

// Tracing DaysFromCivil(1899, 12, 30) gives -25569, so an automation value of 0 is day -25569 from
// 1970.
const int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

bool IsPossibleDate(const DateTimeParts& p)
{
    // Only years 100 to 9999 pass, and any second above 59 is refused.
    if (p.month < 1 || p.month > 12 || p.day < 1 || p.year < 100 || p.year > 9999)
        return false;
    if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
        return false;
    int checkYear = 0, checkMonth = 0, checkDay = 0;
    // A day past the month's end rolls into the next month on the round trip and no longer
    // matches. 2023-02-30 comes back as March 2 and is refused.
    CivilFromDays(DaysFromCivil(p.year, p.month, p.day), checkYear, checkMonth, checkDay);
    return checkDay == p.day && checkMonth == p.month;
}

}  // namespace

// Non-finite values and values outside kMinValue to kMaxValue are marked Invalid but keep their
// number.
AutomationDate::AutomationDate(double value)
    : value_(value),
      status_(std::isfinite(value) && value >= kMinValue && value <= kMaxValue ? Valid : Invalid)
{}

AutomationDate AutomationDate::FromParts(const DateTimeParts& parts)
{
    if (!IsPossibleDate(parts)) {
        AutomationDate invalid;
        invalid.status_ = Invalid;
        return invalid;
    }
    const int64_t days = DaysFromCivil(parts.year, parts.month, parts.day) - kEpochDays;
    const double time = (parts.hour * 3600.0 + parts.minute * 60.0 + parts.second) / 86400.0;
    // Before the epoch the fraction is subtracted, so the time lies away from zero. 1899-12-29
    // 06:00 is day -1 with time 0.25, which gives -1.25.
    return AutomationDate(days >= 0 ? static_cast<double>(days) + time
                                    : static_cast<double>(days) - time);
}

AutomationDate AutomationDate::FromDate(int year, int month, int day)
{
    return FromParts(DateTimeParts{year, month, day, 0, 0, 0});
}

AutomationDate AutomationDate::FromQDate(const QDate& date)
{
    if (!date.isValid()) {
        AutomationDate invalid;
        invalid.status_ = Invalid;
        return invalid;
    }
    return FromDate(date.year(), date.month(), date.day());
}

AutomationDate AutomationDate::FromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid()) {
        AutomationDate invalid;
        invalid.status_ = Invalid;
        return invalid;
    }
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    return FromParts(DateTimeParts{date.year(), date.month(), date.day(), time.hour(),
                                   time.minute(), time.second()});
}

AutomationDate AutomationDate::NullDate()
{
    AutomationDate date;
    date.status_ = Null;
    return date;
}

bool AutomationDate::ToParts(DateTimeParts& parts) const
{
    if (status_ != Valid)
        return false;
    // The integer part is the day (towards zero); the fraction, whatever the sign, the time.
    int64_t day = static_cast<int64_t>(std::trunc(value_));
    // -1.25 truncates to day -1, and its fraction 0.25 gives 21,600,000 ms, which is 06:00 on
    // 1899-12-29.
    int64_t millis = std::llround(std::fabs(value_ - static_cast<double>(day)) * kMillisPerDay);
    // Rounds to the nearest second. A time of 23:59:59.6 reaches 86400 and rolls into the next day
    // at 00:00:00.
    int64_t seconds = (millis + 500) / 1000;
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    // The day count is relative to 1899-12-30, so kEpochDays turns it back into days from 1970 for
    // CivilFromDays.
    CivilFromDays(day + kEpochDays, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    return true;
}

QDate AutomationDate::ToQDate() const
{
    DateTimeParts parts;
    if (!ToParts(parts))
        return {};
    return QDate(parts.year, parts.month, parts.day);
}

QDateTime AutomationDate::ToQDateTime() const
{
    DateTimeParts parts;
    if (!ToParts(parts))
        return {};
    // The parts come from ToParts, which yields seconds from 0 to 59, so the QTime is always
    // valid.
    return QDateTime(QDate(parts.year, parts.month, parts.day),
                     QTime(parts.hour, parts.minute, parts.second));
}

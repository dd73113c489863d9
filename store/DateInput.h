// Reading a date the user typed into a date field. Two forms are accepted: the user's short date
// format (the locale's, its year written with two digits or four, day and month with one digit
// or two) and ISO 8601 (2025-02-28, optionally with a time: 2025-02-28T14:30 or a space before
// the time). A two-digit year is taken in 1950 to 2049, as the item import reads it.
//
// An impossible date ("31/02/2025", "2025-13-01") is not a date: it is never rolled over into
// the following month, so what is stored is what the user meant or nothing.
#pragma once

#include "store/AutomationDate.h"

#include <QLocale>

#include <string>
#include <string_view>

struct TypedDate {
    enum class Kind { Empty, Date, NotADate };
    Kind kind = Kind::Empty;
    AutomationDate date = AutomationDate::NullDate();  // valid when kind is Date

    bool IsDate() const { return kind == Kind::Date; }
};

// `text` (UTF-8) as a date; blanks around it are ignored, a blank text is Empty.
TypedDate ReadTypedDate(std::string_view text, const QLocale& locale = QLocale::system());

// The date as a date field shows it for editing: the short date format with a four-digit year,
// so that reading it back gives the same day whatever the century. Empty for an invalid date.
std::string FormatDateForTyping(const AutomationDate& date,
                                const QLocale& locale = QLocale::system());

// The two forms written out for one example day (28 February 2025): "28/02/2025 or 2025-02-28".
std::string AcceptedDateForms(const QLocale& locale = QLocale::system());

// The one message of a refused date, naming the field and the accepted forms:
// Price date: "31/02/2025" is not a date. Type it as 28/02/2025 or 2025-02-28.
std::string NotADateMessage(const std::string& field, std::string_view text,
                            const QLocale& locale = QLocale::system());

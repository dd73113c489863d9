// Typed dates: both accepted forms in several locales, impossible dates that must never roll
// over, blanks, and the two-digit years.
#include "store/DateInput.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Each locale's short format, noted beside it, decides the order of day and month and how many
// year digits the cases type.
const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);  // dd/MM/yyyy
const QLocale kAmerican(QLocale::English, QLocale::UnitedStates);  // M/d/yy
const QLocale kGerman(QLocale::German, QLocale::Germany);          // dd.MM.yy

// Gives the ISO date alone when the time is midnight and the full date and time otherwise. For
// example, "28/02/2025" compares as 2025-02-28 and "2025-02-28T14:30" as 2025-02-28T14:30:00, so a
// typed time of exactly 00:00 also prints as a date alone.
std::string Iso(const AutomationDate& date)
{
    const QDateTime moment = date.ToQDateTime();
    return moment.time() == QTime(0, 0) ? moment.date().toString(Qt::ISODate).toStdString()
                                        : moment.toString(Qt::ISODate).toStdString();
}

}  // namespace

TEST(DateInput, ReadsEachTypedTextAsTheLocaleAndIsoDo)
{
    // The locale is held by reference; the table binds the file-scope locales and QLocale::c()
    // directly.
    const struct {
        const QLocale& locale;
        const char* text;
        const char* read;  // ISO form of the date read; empty: not a date
        const char* why;
    } cases[] = {
        {kBritish, "28/02/2025", "2025-02-28", "the short format as written"},
        {kBritish, "1/2/2025", "2025-02-01", "one-digit day and month"},
        {kBritish, "  28/02/2025 ", "2025-02-28", "blanks around are ignored"},
        {kBritish, "28/02/25", "2025-02-28", "a two-digit year in a four-digit locale"},
        {kBritish, "28/02/49", "2049-02-28", "two-digit years end at 2049"},
        {kBritish, "28/02/50", "1950-02-28", "... and start at 1950"},
        {kBritish, "2025-02-28", "2025-02-28", "ISO in any locale"},
        {kBritish, "2025-02-28T14:30", "2025-02-28T14:30:00", "ISO with a time"},
        {kBritish, "2025-02-28 14:30:15", "2025-02-28T14:30:15", "ISO with a blank and seconds"},
        {kBritish, "29/02/2024", "2024-02-29", "a leap day"},
        {kBritish, "31/02/2025", "", "no 31 February: never rolled into March"},
        {kBritish, "29/02/2025", "", "no leap day in 2025"},
        {kBritish, "32/01/2025", "", "no 32nd"},
        {kBritish, "28/13/2025", "", "no 13th month"},
        {kBritish, "2025-13-01", "", "ISO month 13"},
        {kBritish, "2025-02-30", "", "ISO impossible day"},
        {kBritish, "2025-02-28T25:00", "", "ISO impossible hour"},
        {kBritish, "02/28/2025", "", "the American order in a British locale"},
        {kBritish, "28/02/0025", "", "year 25 is before the dates a dataset holds"},
        {kBritish, "28 / 02 / 2025", "", "blanks inside"},
        {kBritish, "28/02/2025x", "", "trailing text"},
        {kBritish, "tomorrow", "", "words"},
        {kAmerican, "2/28/25", "2025-02-28", "the American short format"},
        {kAmerican, "2/28/2025", "2025-02-28", "... with a four-digit year"},
        {kAmerican, "02/28/2025", "2025-02-28", "... with two-digit month"},
        {kAmerican, "3/4/99", "1999-03-04", "month first, and 99 is 1999"},
        {kAmerican, "28/2/2025", "", "day first is month 28"},
        {kAmerican, "2/29/00", "2000-02-29", "00 is 2000, which has a leap day (1900 has none)"},
        {kGerman, "28.02.25", "2025-02-28", "the German short format"},
        {kGerman, "28.2.2025", "2025-02-28", "... loose, four-digit year"},
        {kGerman, "31.04.2025", "", "no 31 April"},
        {QLocale::c(), "28 Feb 2025", "2025-02-28", "month names of the locale"},
        {QLocale::c(), "31 Feb 2025", "", "... impossible with a month name too"},
    };
    for (const auto& c : cases) {
        const TypedDate typed = ReadTypedDate(c.text, c.locale);
        // An empty expected text means the input must be refused: the kind must be NotADate and
        // the date must be invalid.
        const bool expectDate = *c.read != '\0';
        EXPECT_EQ(typed.kind, expectDate ? TypedDate::Kind::Date : TypedDate::Kind::NotADate)
            << c.text << ": " << c.why;
        EXPECT_EQ(typed.date.IsValid(), expectDate) << c.text << ": " << c.why;
        // The ISO comparison runs only when both sides agree that a date was read, so a wrong kind
        // is reported once and a null date is never formatted.
        if (expectDate && typed.IsDate()) {
            EXPECT_EQ(Iso(typed.date), c.read) << c.text << ": " << c.why;
        }
    }
}

TEST(DateInput, ABlankTextIsEmptyNotAnError)
{
    // Text made only of spaces or tabs gets its own kind, Empty, so a caller can tell an unfilled
    // field from a mistyped one.
    for (const char* text : {"", " ", "\t  "}) {
        EXPECT_EQ(ReadTypedDate(text, kBritish).kind, TypedDate::Kind::Empty) << '"' << text << '"';
    }
}

TEST(DateInput, TheMessageNamesTheFieldTheTextAndBothForms)
{
    // The typed text appears trimmed. The example date uses the locale's short format with four
    // year digits ("28/02/2025" in Britain, "2/28/2025" in the United States) and is followed by
    // the ISO form.
    EXPECT_EQ(NotADateMessage("Price date", " 31/02/2025", kBritish),
              "Price date: \"31/02/2025\" is not a date. Type it as 28/02/2025 or 2025-02-28.");
    EXPECT_EQ(NotADateMessage("First", "2025-13-01", kAmerican),
              "First: \"2025-13-01\" is not a date. Type it as 2/28/2025 or 2025-02-28.");
    EXPECT_EQ(AcceptedDateForms(kGerman), "28.02.2025 or 2025-02-28");
}

// What a field shows (the short format, two-digit year or not) reads back as the same day.
TEST(DateInput, TheShownDateReadsBackAsTheSameDay)
{
    // The days checked sit at both ends of the two-digit window (1950 and 2049) plus the leap day
    // of 2000, so a short format that drops century digits still lands on the same day.
    for (const QLocale& locale : {kBritish, kAmerican, kGerman, QLocale::c()}) {
        for (const QDate day : {QDate(1950, 1, 1), QDate(2000, 2, 29), QDate(2049, 12, 31)}) {
            const QString shown = locale.toString(day, QLocale::ShortFormat);
            const TypedDate typed = ReadTypedDate(shown.toStdString(), locale);
            ASSERT_TRUE(typed.IsDate()) << shown.toStdString();
            EXPECT_EQ(typed.date.ToQDate(), day) << shown.toStdString();
        }
    }
}

// A field shows its date with four year digits: a two-digit year would read back in 1950 to 2049
// and move a date of another century when the user only pressed OK.
TEST(DateInput, AFieldShowsFourYearDigitsSoEveryCenturyReadsBack)
{
    // 1920 lies outside the 1950 to 2049 window, so it reads back only because the typed form
    // keeps all four year digits.
    const AutomationDate old = AutomationDate::FromDate(1920, 1, 1);
    EXPECT_EQ(FormatDateForTyping(old, kAmerican), "1/1/1920");
    EXPECT_EQ(FormatDateForTyping(old, kGerman), "01.01.1920");
    EXPECT_EQ(ReadTypedDate(FormatDateForTyping(old, kAmerican), kAmerican).date, old);
    // A null date gives an empty text, not a formatted placeholder.
    EXPECT_EQ(FormatDateForTyping(AutomationDate::NullDate(), kAmerican), "");
}

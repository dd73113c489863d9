/*
 * Checks the formatting helpers. MakeNumberFormat builds a printf pattern from a precision, and
 * FormatNumber writes numbers with a period even under a comma locale. FormatSqlDate writes SQL
 * dates between # signs with a four-digit year, and FormatShortDate writes short dates that match
 * the system locale, also when the same day is asked for again. A test that changes the C or Qt
 * locale sets it back before it returns.
 */
#include "store/AutomationDate.h"
#include "store/Formats.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <clocale>

TEST(Formats, NumberFormatIsFilledFromThePrecision)
{
    EXPECT_EQ(MakeNumberFormat(0), "%.0f");
    EXPECT_EQ(MakeNumberFormat(2), "%.2f");
    EXPECT_EQ(MakeNumberFormat(7), "%.7f");
    // A negative precision is treated as 0.
    EXPECT_EQ(MakeNumberFormat(-1), "%.0f");
}

TEST(Formats, NumbersUseAPeriodWhateverTheLocale)
{
    // A locale with a decimal comma must not leak into cells or SQL.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Both the C numeric locale and Qt's default locale are set to German, so either one could put
    // a comma into FormatNumber's output.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German));

    // 3.75 and 2.25 are exact binary values, so at one decimal they round half to even: 3.8 and
    // 2.2. -0.004 keeps its sign as -0.00. 0.1f widened to double still rounds to 0.1000000 at
    // seven decimals.
    const struct {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {3.75, 1, "3.8"},       {2.25, 1, "2.2"},  // round half to even on the binary value
        {1234.5, 2, "1234.50"}, {-0.004, 2, "-0.00"}, {42.0, 0, "42"}, {0.1f, 7, "0.1000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.precision), c.text) << c.value << " at " << c.precision;

    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Formats, SqlDateHasFourDigitYear)
{
    // The month and day come first, padded to two digits. A null date gives empty text.
    EXPECT_EQ(FormatSqlDate(AutomationDate::FromDate(1925, 3, 7)), "#03/07/1925#");
    EXPECT_EQ(FormatSqlDate(AutomationDate::NullDate()), "");
}

TEST(Formats, ShortDateFollowsTheSystemLocale)
{
    const AutomationDate date = AutomationDate::FromDate(2021, 11, 9);
    EXPECT_EQ(FormatShortDate(date),
              QLocale::system().toString(QDate(2021, 11, 9), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(FormatShortDate(AutomationDate::NullDate()), "");
}

// Short dates are kept once made: each day, asked for again, still reads as the system locale
// writes that day, not as a neighbour kept before it.
TEST(Formats, ShortDatesAskedAgainStayTheirOwnDay)
{
    const struct {
        AutomationDate date;
        const char* why;
    } cases[] = {
        {AutomationDate::FromDate(2021, 11, 9), "a day"},
        {AutomationDate::FromDate(2021, 11, 10), "the next day"},
        {AutomationDate::FromDate(2022, 11, 9), "the same day a year later"},
        {AutomationDate(44509.75), "the first day again, in the evening"},
        {AutomationDate::FromDate(1899, 12, 29), "before the epoch"},
        {AutomationDate(-1.25), "a negative date with a time"},
        {AutomationDate::FromDate(9999, 12, 31), "the last day"},
    };
    // The first round fills the kept short dates, and the second reads each one back. 44509.75
    // must give the same text as the first day, whatever its time of day.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            EXPECT_EQ(
                FormatShortDate(c.date),
                QLocale::system().toString(c.date.ToQDate(), QLocale::ShortFormat).toStdString())
                << c.why << " (round " << round << ")";
        }
    }
}

// The short-format reading tries the locale's format with a four-digit and with a two-digit year,
// and lets day and month have one digit or two; the locale's parser reads its month names.
#include "store/DateInput.h"

#include "store/ItemImport.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Two-digit years mean 1950 to 2049.
constexpr int kTwoDigitYearStart = 1950;

QString Trimmed(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
}

// The format with its numeric day and month ("dd", "MM") relaxed to one or two digits; month
// and day names ("MMM", "ddd") stay as they are.
QString WithLooseDayAndMonth(QString format)
{
    static const QRegularExpression twoDays(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression twoMonths(QStringLiteral("(?<!M)MM(?!M)"));
    return format.replace(twoDays, QStringLiteral("d")).replace(twoMonths, QStringLiteral("M"));
}

// The format with its year written with `digits` digits (2 or 4).
QString WithYearDigits(const QString& format, int digits)
{
    static const QRegularExpression year(QStringLiteral("y+"));
    QString changed = format;
    return changed.replace(year, digits == 4 ? QStringLiteral("yyyy") : QStringLiteral("yy"));
}

QDate ReadInFormat(const QString& text, const QLocale& locale, const QString& format)
{
    const QDate strict = locale.toDate(text, format);
    return strict.isValid() ? strict : locale.toDate(text, WithLooseDayAndMonth(format));
}

// A two-digit year, read as the four-digit one it stands for: each run of exactly two digits in
// turn is widened to 20yy and the text read with the four-digit format (only the year's run can
// fit there). Reading "yy" directly would try 19yy first, which has no 29 February in 1900.
QDate ReadTwoDigitYear(const QString& text, const QLocale& locale, const QString& format)
{
    static const QRegularExpression twoDigits(QStringLiteral("(?<![0-9])[0-9]{2}(?![0-9])"));
    for (auto runs = twoDigits.globalMatch(text); runs.hasNext();) {
        QString widened = text;
        widened.insert(runs.next().capturedStart(), QStringLiteral("20"));
        const QDate day = ReadInFormat(widened, locale, format);
        if (day.isValid())
            return day.year() >= kTwoDigitYearStart + 100 ? day.addYears(-100) : day;
    }
    return {};
}

bool ReadShortDate(const QString& text, const QLocale& locale, AutomationDate& date)
{
    const QString format = WithYearDigits(locale.dateFormat(QLocale::ShortFormat), 4);
    QDate day = ReadInFormat(text, locale, format);
    if (!day.isValid())
        day = ReadTwoDigitYear(text, locale, format);
    if (!day.isValid())
        return false;
    date = AutomationDate::FromQDate(day);
    return date.IsValid();
}

}  // namespace

TypedDate ReadTypedDate(std::string_view text, const QLocale& locale)
{
    const QString trimmed = Trimmed(text);
    TypedDate result;
    if (trimmed.isEmpty())
        return result;
    const std::string plain = trimmed.toStdString();
    const bool read =
        ParseIsoDate(plain, result.date) || ReadShortDate(trimmed, locale, result.date);
    result.kind = read ? TypedDate::Kind::Date : TypedDate::Kind::NotADate;
    if (!read)
        result.date = AutomationDate::NullDate();
    return result;
}

std::string FormatDateForTyping(const AutomationDate& date, const QLocale& locale)
{
    const QDate day = date.ToQDate();
    if (!day.isValid())
        return {};
    return locale.toString(day, WithYearDigits(locale.dateFormat(QLocale::ShortFormat), 4))
        .toStdString();
}

std::string AcceptedDateForms(const QLocale& locale)
{
    return FormatDateForTyping(AutomationDate::FromDate(2025, 2, 28), locale) + " or 2025-02-28";
}

std::string NotADateMessage(const std::string& field, std::string_view text, const QLocale& locale)
{
    return field + ": \"" + Trimmed(text).toStdString() + "\" is not a date. Type it as " +
           AcceptedDateForms(locale) + ".";
}

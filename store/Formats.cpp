#include "store/Formats.h"

#include "store/AutomationDate.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

std::string MakeNumberFormat(int precision)
{
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", std::max(precision, 0));
    return format;
}

std::string FormatNumber(double value, int precision)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, std::clamp(precision, 0, 60));
    // Same digits as printf's "%.nf" (a negative value rounding to zero keeps its sign).
    return std::string(buffer, result.ptr);
}

namespace {

// The short dates the system locale gave, by day: a list or an export shows the same days again
// and again, and the locale's formatting costs microseconds a date. They are forgotten when the
// locale's name or short date pattern changes (a change of the system locale changes either).
class ShortDateTexts {
public:
    const std::string* Find(const QLocale& locale, qint64 day)
    {
        QString pattern = locale.dateFormat(QLocale::ShortFormat);
        QString name = locale.name();
        if (pattern != pattern_ || name != name_) {
            pattern_ = std::move(pattern);
            name_ = std::move(name);
            texts_.clear();
        }
        const auto found = texts_.find(day);
        return found != texts_.end() ? &found->second : nullptr;
    }
    void Keep(qint64 day, const std::string& text)
    {
        if (texts_.size() >= kMostDays)
            texts_.clear();
        texts_.emplace(day, text);
    }

private:
    static constexpr size_t kMostDays = 1 << 16;
    QString pattern_;
    QString name_;
    std::unordered_map<qint64, std::string> texts_;
};

}  // namespace

std::string FormatShortDate(const AutomationDate& date)
{
    const QDate calendarDate = date.ToQDate();
    if (!calendarDate.isValid())
        return {};
    thread_local ShortDateTexts kept;
    const QLocale system = QLocale::system();
    const qint64 day = calendarDate.toJulianDay();
    if (const std::string* text = kept.Find(system, day))
        return *text;
    std::string text = system.toString(calendarDate, QLocale::ShortFormat).toStdString();
    kept.Keep(day, text);
    return text;
}

std::string FormatSqlDate(const AutomationDate& date)
{
    DateTimeParts parts;
    if (!date.ToParts(parts))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "#%02d/%02d/%04d#", parts.month, parts.day, parts.year);
    return text;
}

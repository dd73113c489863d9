// The typed-date cases every date field is driven with: both accepted forms, impossible dates
// (which must never roll over into the next month), and blanks. Texts in the short form follow
// the system locale's short date format, as the fields read it.
#pragma once

#include "store/DateInput.h"
#include "tests/support/WidgetTesting.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <vector>

struct TypedDateCase {
    QString text;
    QDate read;  // null: the field refuses the text
    const char* why;
};

// `day`/`month`/`year` in the system locale's short date format with a four-digit year, not
// checked for being a real day (31 February comes out as such).
inline QString ShortDateText(int day, int month, int year)
{
    const QLocale locale = QLocale::system();
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    // A real day of a 31-day month, with the month put in as quoted text in the format's form.
    const QRegularExpression months(QStringLiteral("M+"));
    const QRegularExpressionMatch match = months.match(format);
    if (match.hasMatch()) {
        const qsizetype width = match.capturedLength();
        const QString name = width >= 4   ? locale.monthName(month, QLocale::LongFormat)
                             : width == 3 ? locale.monthName(month, QLocale::ShortFormat)
                             : width == 2 ? QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))
                                          : QString::number(month);
        format.replace(match.capturedStart(), width, QLatin1Char('\'') + name + QLatin1Char('\''));
    }
    return locale.toString(QDate(year, 1, day), format);
}

inline std::vector<TypedDateCase> TypedDateCases()
{
    return {
        {ShortDateText(28, 2, 2025), QDate(2025, 2, 28), "the short format, four-digit year"},
        {QLocale::system().toString(QDate(2024, 2, 29), QLocale::ShortFormat), QDate(2024, 2, 29),
         "the short format as the field shows it"},
        {"2023-07-14", QDate(2023, 7, 14), "ISO 8601"},
        {" 2023-07-15T09:30 ", QDate(2023, 7, 15), "ISO with a time and blanks around"},
        {ShortDateText(31, 2, 2025), QDate(), "31 February: refused, not rolled into March"},
        {"2025-13-01", QDate(), "ISO month 13"},
        {"2025-02-29", QDate(), "no leap day in 2025"},
        {"", QDate(), "empty"},
        {"   ", QDate(), "blanks only"},
    };
}

// Types `text` over everything in `box` by keyboard (select all, then the keys; an empty text
// deletes), as a user replacing a date does.
inline void TypeOver(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Answers the next date dialog as a user does: types `text` into its date box and presses Enter.
// A dialog that refuses the date stays open; it is then closed with Escape and `stillOpen` says
// so.
template <class DateDialog>
void TypeIntoNextDateDialog(const QString& text, bool& stillOpen)
{
    stillOpen = false;
    WhenDialogOpens<DateDialog>([text, &stillOpen](DateDialog& dialog) {
        TypeOver(dialog.DateText(), text);
        QTest::keyClick(dialog.DateText(), Qt::Key_Return);
        stillOpen = dialog.isVisible();
        if (stillOpen)
            QTest::keyClick(dialog.DateText(), Qt::Key_Escape);
    });
}

// The calendar dialog of the date editors: its caption, its start (today when no date is set),
// OK and Cancel through the keyboard, and the scripted stand-in the hosts' tests use.
#include "widgets/DovaneCalendarDlg.h"

#include "platform/MessageBox.h"
#include "tests/support/TypedDates.h"
#include "tests/support/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Answers the next modal dialog with the keys in `keys` once it is shown.
void PressInNextDialog(std::vector<Qt::Key> keys)
{
    QTimer::singleShot(0, [keys] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Date");
        for (const Qt::Key key : keys)
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
    });
}

}  // namespace

TEST(DovaneCalendarDlg, StartsOnTheGivenDateOrTodayAndOkReturnsTheChosenOne)
{
    CDovaneCalendarDlg unset;
    EXPECT_EQ(unset.windowTitle(), "Date");
    EXPECT_EQ(unset.SelectedDate(), QDate::currentDate()) << "an unset date opens on today";

    PressInNextDialog({Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(ChooseDate(nullptr, QDate(2024, 2, 26)), QDate(2024, 3, 4))
        << "a week on from the given date";

    PressInNextDialog({Qt::Key_Escape});
    EXPECT_EQ(ChooseDate(nullptr, QDate(2024, 2, 26)), std::nullopt);
}

TEST(DovaneCalendarDlg, ScriptedAnswersStandInForTheDialog)
{
    ScriptedCalendar calendar;
    calendar.Answer(QDate(1999, 12, 31));
    calendar.Answer(std::nullopt);
    EXPECT_EQ(ChooseDate(nullptr, QDate(2020, 5, 1)), QDate(1999, 12, 31));
    EXPECT_EQ(ChooseDate(nullptr, QDate()), std::nullopt);
    EXPECT_EQ(ChooseDate(nullptr, QDate(2020, 5, 2)), std::nullopt) << "no answer left: Cancel";
    EXPECT_EQ(calendar.StartDates(),
              (std::vector<QDate>{QDate(2020, 5, 1), QDate::currentDate(), QDate(2020, 5, 2)}));
}

// The "Date:" box takes each typed form; the month follows a date that reads, and OK refuses one
// that does not with one message naming the field, the dialog staying open until Escape.
TEST(DovaneCalendarDlg, ATypedDateIsChosenAndAnImpossibleOneRefusedWithTheDialogOpen)
{
    for (const TypedDateCase& c : TypedDateCases()) {
        const std::string label = c.text.toStdString() + ": " + c.why;
        ScriptedMessages messages;
        bool stillOpen = false;
        QDate shown;
        WhenDialogOpens<CDovaneCalendarDlg>([&](CDovaneCalendarDlg& dialog) {
            TypeOver(dialog.DateText(), c.text);
            shown = dialog.SelectedDate();
            QTest::keyClick(dialog.DateText(), Qt::Key_Return);
            stillOpen = dialog.isVisible();
            if (stillOpen)
                QTest::keyClick(dialog.DateText(), Qt::Key_Escape);
        });
        const std::optional<QDate> chosen = ChooseDate(nullptr, QDate(2020, 5, 1), "Picked");
        if (c.read.isValid()) {
            EXPECT_EQ(chosen, c.read) << label;
            EXPECT_EQ(shown, c.read) << label << " (the month follows the typing)";
            EXPECT_TRUE(messages.Texts().empty()) << label;
        } else {
            EXPECT_TRUE(stillOpen) << label;
            EXPECT_EQ(chosen, std::nullopt) << label;
            EXPECT_EQ(shown, QDate(2020, 5, 1)) << label << " (the calendar keeps its day)";
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{NotADateMessage("Picked", c.text.toStdString())})
                << label;
        }
    }
}

// The box shows the day the calendar opens on and every day picked in it.
TEST(DovaneCalendarDlg, TheDateBoxShowsThePickedDay)
{
    CDovaneCalendarDlg dialog(nullptr, QDate(2024, 2, 26));
    const auto shortText = [](const QDate& day) {
        return QString::fromStdString(FormatDateForTyping(AutomationDate::FromQDate(day)));
    };
    EXPECT_EQ(dialog.DateText()->text(), shortText(QDate(2024, 2, 26)));
    dialog.show();
    QWidget* days = dialog.Calendar()->focusWidget();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Down);
    EXPECT_EQ(dialog.DateText()->text(), shortText(QDate(2024, 3, 4)));
}

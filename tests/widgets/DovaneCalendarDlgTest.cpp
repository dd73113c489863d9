// The calendar dialog of the date editors: its caption, its start (today when no date is set),
// OK and Cancel through the keyboard, and the scripted stand-in the hosts' tests use.
#include "widgets/DovaneCalendarDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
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

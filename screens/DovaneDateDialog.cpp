// The date condition dialog: the operation list of the store, two date texts and the calendar.
#include "screens/DovaneDateDialog.h"

#include "store/Formats.h"
#include "widgets/DovaneCalendarDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString ShownDate(const QDate& date)
{
    const QDate shown = date.isValid() ? date : QDate::currentDate();
    return QString::fromStdString(FormatShortDate(AutomationDate::FromQDate(shown)));
}
}  // namespace

CDovaneDateDialog::CDovaneDateDialog(CDovaneQuery& store, tagCONDITION& condition, QWidget* parent)
    : QDialog(parent), condition_(condition), firstDate_(condition.ARGUMENT_DATE.ToQDate()),
      secondDate_(condition.ARGUMENT_DATE_2.ToQDate()), operation_(new QComboBox(this)),
      first_(new QLineEdit(this)), second_(new QLineEdit(this)),
      secondLabel_(new QLabel(tr("&Second:"), this)),
      firstButton_(new QPushButton(QStringLiteral("..."), this)),
      secondButton_(new QPushButton(QStringLiteral("..."), this))
{
    setWindowTitle(tr("Values"));
    first_->setReadOnly(true);
    second_->setReadOnly(true);
    firstButton_->setAccessibleName(tr("Choose the first date"));
    firstButton_->setFixedWidth(32);
    secondButton_->setFixedWidth(32);
    secondButton_->setAccessibleName(tr("Choose the second date"));
    auto* operationLabel = new QLabel(tr("O&peration"), this);
    operationLabel->setBuddy(operation_);
    auto* firstLabel = new QLabel(tr("&First:"), this);
    firstLabel->setBuddy(first_);
    secondLabel_->setBuddy(second_);
    auto* grid = new QGridLayout;
    grid->addWidget(operationLabel, 0, 0);
    grid->addWidget(operation_, 0, 1, 1, 2);
    grid->addWidget(firstLabel, 1, 0);
    grid->addWidget(first_, 1, 1);
    grid->addWidget(firstButton_, 1, 2);
    grid->addWidget(secondLabel_, 2, 0);
    grid->addWidget(second_, 2, 1);
    grid->addWidget(secondButton_, 2, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(firstButton_, &QPushButton::clicked, this, [this] { ChooseDateFor(false); });
    connect(secondButton_, &QPushButton::clicked, this, [this] { ChooseDateFor(true); });

    if (store.LoadOperations(TYPE_DATETIME) && store.Operations().size() > 1) {
        for (const tagOPERATION& entry : store.Operations())
            operation_->addItem(QString::fromStdString(entry.OPERATION), entry.OPERATION_ID);
        operation_->setCurrentIndex(std::max(0, operation_->findData(condition.OPERATION_ID)));
    }
    ShowDates();
    connect(operation_, &QComboBox::currentIndexChanged, this,
            &CDovaneDateDialog::OnOperationChanged);
    OnOperationChanged();
    operation_->setFocus();
}

void CDovaneDateDialog::ShowDates()
{
    first_->setText(ShownDate(firstDate_));
    second_->setText(ShownDate(secondDate_));
}

int32_t CDovaneDateDialog::ChosenOperation() const
{
    return operation_->currentIndex() < 0 ? condition_.OPERATION_ID
                                          : operation_->currentData().toInt();
}

void CDovaneDateDialog::OnOperationChanged()
{
    const bool between = ChosenOperation() == kBetweenOperation;
    for (QWidget* control : std::initializer_list<QWidget*>{second_, secondLabel_, secondButton_})
        control->setEnabled(between);
}

void CDovaneDateDialog::ChooseDateFor(bool second)
{
    QDate& date = second ? secondDate_ : firstDate_;
    const std::optional<QDate> chosen = ChooseDate(this, date);  // a null date opens on today
    if (!chosen)
        return;
    date = *chosen;
    ShowDates();
}

// The dates as shown: a date left unset is today's, as its text says. The condition then
// restricts by them even when the calendar was not opened: the grid shows these dates, and a
// query that ignored them would show rows the user has excluded.
void CDovaneDateDialog::accept()
{
    condition_.OPERATION_ID = ChosenOperation();
    condition_.ARGUMENT_DATE =
        AutomationDate::FromQDate(firstDate_.isValid() ? firstDate_ : QDate::currentDate());
    condition_.ARGUMENT_DATE_2 =
        AutomationDate::FromQDate(secondDate_.isValid() ? secondDate_ : QDate::currentDate());
    condition_.noDate = false;
    QDialog::accept();
}
